#include "foundation/concurrency/CoalescedRelease.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/concurrency/SerialExecutor.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/concurrency/WorkerPriority.h"

#include "Await.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

TEST(SerialExecutorTest, RunsBlocksInOrderOnItsOwnThreadEvenForAWaitingCaller)
{
    SerialExecutor executor;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> firstDone{false};
    executor.post([opened, &firstDone] {
        opened.wait();
        firstDone = true;
    });
    // A caller that waits for a queued block must not run it itself, ahead of the block before it.
    QFuture<std::pair<bool, std::thread::id>> second =
        executor.run([&firstDone] { return std::make_pair(firstDone.load(), std::this_thread::get_id()); });
    std::thread waiter([&second] { second.waitForFinished(); });
    gate.set_value();
    waiter.join();
    const auto [sawFirstDone, ranOn] = second.result();
    EXPECT_TRUE(sawFirstDone);
    EXPECT_NE(ranOn, waiter.get_id());
    EXPECT_NE(ranOn, std::this_thread::get_id());

    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        executor.post([&order, i] { order.push_back(i); });
    executor.waitForDone();
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(SerialExecutorTest, KnowsItsOwnBlocksAndSkipsACancelledOne)
{
    SerialExecutor executor;
    SerialExecutor other;
    EXPECT_FALSE(executor.isCurrent());
    EXPECT_TRUE(executor.run([&executor] { return executor.isCurrent(); }).result());
    EXPECT_FALSE(other.run([&executor] { return executor.isCurrent(); }).result());

    std::promise<void> gate;
    executor.post([opened = gate.get_future().share()] { opened.wait(); });
    std::atomic<bool> ran{false};
    QFuture<void> skipped = executor.run([&ran] { ran = true; });
    skipped.cancel();
    gate.set_value();
    executor.waitForDone();
    EXPECT_FALSE(ran);
}

TEST(SerialExecutorTest, DestructorRunsWhatIsQueuedFirst)
{
    std::atomic<int> ran{0};
    {
        SerialExecutor executor;
        std::promise<void> gate;
        executor.post([opened = gate.get_future().share()] { opened.wait(); });
        for (int i = 0; i < 10; ++i)
            executor.post([&ran] { ++ran; });
        gate.set_value();
    }
    EXPECT_EQ(ran, 10);
}

TEST(FutureSynchronizerTest, CancelAndWaitSkipsQueuedWorkAndWaitsForRunningWork)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::atomic<bool> runningFinished{false};
    std::atomic<bool> queuedRan{false};
    std::promise<void> started;
    {
        FutureSynchronizer work;
        // The running worker checks the token until its owner goes away.
        work.track(QtConcurrent::run(&pool, [token = work.token(), &started, &runningFinished] {
            started.set_value();
            while (!token.isCancelled())
                QThread::yieldCurrentThread();
            runningFinished = true;
        }));
        work.track(QtConcurrent::run(&pool, [&queuedRan] { queuedRan = true; }));
        started.get_future().wait();
    }
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(queuedRan);
    pool.waitForDone();
    EXPECT_FALSE(queuedRan);
}

TEST(FutureSynchronizerTest, CancelAndReleaseSkipsQueuedWorkAndLeavesRunningWorkToEndOnItsOwn)
{
    // The running worker holds on until a gate the caller opens only after its owner went away:
    // an owner that waited for it would find the gate shut.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> gateWasOpen{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> queuedRan{false};
    {
        FutureSynchronizer work;
        work.track(QtConcurrent::run(&pool, [token = work.token(), opened, &started, &gateWasOpen, &sawCancel] {
            started.set_value();
            gateWasOpen = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            sawCancel = token.isCancelled();
        }));
        work.track(QtConcurrent::run(&pool, [&queuedRan] { queuedRan = true; }));
        started.get_future().wait();
        work.cancelAndRelease();
    }
    gate.set_value();
    pool.waitForDone();
    EXPECT_TRUE(gateWasOpen);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(queuedRan);
}

TEST(FutureSynchronizerTest, AFinishedWorkerWhoseContinuationIsGoneIsLeftAlone)
{
    // The owner's reader attached a continuation to the worker, which ran and was dropped long
    // before the owner went away; cancelling the finished worker then touched the freed continuation.
    auto work = std::make_unique<FutureSynchronizer>();
    std::atomic<bool> continued{false};
    QFuture<int> worker = work->run([] { return 7; });
    worker.then([&continued](int) { continued = true; }).waitForFinished();
    ASSERT_TRUE(continued);
    worker = {};
    work.reset();
    SUCCEED();
}

TEST(FutureSynchronizerTest, WaitForFinishedLetsEveryWorkerRun)
{
    std::atomic<int> ran{0};
    FutureSynchronizer work;
    for (int i = 0; i < 20; ++i)
        work.run([&ran] { ++ran; });
    work.waitForFinished();
    EXPECT_EQ(ran, 20);
    EXPECT_FALSE(work.token().isCancelled());
}

TEST(WorkerPriorityTest, ServiceWorkersRunNicerThanTheMainThreadWhichKeepsItsOwn)
{
    const auto niceness = [] { return getpriority(PRIO_PROCESS, id_t(gettid())); };
    const int mainThread = niceness();
    lowerWorkerPriority(); // as the main thread does when it runs a queued worker it waits for
    EXPECT_EQ(niceness(), mainThread);

    FutureSynchronizer work;
    const int worker = await(work.run(niceness));
    if (mainThread < 19) {
        EXPECT_GT(worker, mainThread);
    }
}

TEST(WorkerPriorityTest, LibraryLoadingKeepsTheProcessPriorityWhereTheServicesWorkersLowerTheirs)
{
    // The main thread waits on the locks a library holds while it sets itself up: the work doing it
    // must never be put off the processor in favour of other programs while it holds them.
    const auto niceness = [] { return getpriority(PRIO_PROCESS, id_t(gettid())); };
    const int mainThread = niceness();
    FutureSynchronizer services;
    for (int i = 0; i < 4; ++i)
        (void)await(services.run(niceness));

    QList<QFuture<int>> loads;
    for (int i = 0; i < 2 * libraryLoadingPool().maxThreadCount() + 2; ++i)
        loads.append(QtConcurrent::run(&libraryLoadingPool(), niceness));
    for (QFuture<int> &load : loads)
        EXPECT_EQ(await(load), mainThread);
}

TEST(WorkerPoolTest, LibraryLoadingRunsTwoLoadsSideBySideEvenOnOneProcessor)
{
    // The main window's first build waits for the image formats and the fonts within milliseconds of
    // each other: queued behind the image formats, the fonts were loaded by the main thread itself.
    // The pool is made (on first use) while this thread may use one processor only; made already by
    // an earlier test of this process, it is as that test left it.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    QThreadPool &loaders = libraryLoadingPool();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);

    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    QFuture<void> imageFormats =
        QtConcurrent::run(&loaders, [opened] { (void)opened.wait_for(std::chrono::seconds(120)); });
    QFuture<void> fonts = QtConcurrent::run(&loaders, [] {});
    const bool fontsLoaded = QTest::qWaitFor([&fonts] { return fonts.isFinished(); }, 30'000);
    gate.set_value();
    imageFormats.waitForFinished();
    EXPECT_TRUE(fontsLoaded);
}

TEST(FreedMemoryTest, SmallBlocksAWorkerFreesAreJoinedAtOnceLeavingNoPassForLaterUnderThePoolsLock)
{
    // Blocks parked on the C library's quick lists are joined later all in one pass, under the lock
    // of their pool: after a large list of small blocks goes, that pass kept the main thread waiting.
    joinFreedBlocksAtOnce();
    const struct mallinfo2 before = mallinfo2();
    std::thread([] {
        std::vector<void *> blocks;
        for (size_t i = 0; i < 20'000; ++i) {
            blocks.push_back(std::malloc(8 + i % 120)); // every size up to the quick lists' bound
            static_cast<char *>(blocks.back())[0] = char(i);
        }
        for (void *block : blocks)
            std::free(block);
    }).join();
    const struct mallinfo2 after = mallinfo2();
    EXPECT_LE(after.smblks, before.smblks);
    EXPECT_LE(after.fsmblks, before.fsmblks);
}

TEST(WorkerPoolTest, PaintingOnTheMainThreadNeverWaitsBehindTheApplicationsWork)
{
    // Qt splits a large fill, stroke, conversion or smooth scale into segments run on its global
    // pool and waits for them. Every worker of the application's pool is held here until the
    // painting is done; had they been the global pool's, the painting would wait until they gave up.
    QThreadPool &pool = workerPool();
    const int threads = pool.maxThreadCount();
    std::promise<void> latch;
    const std::shared_future<void> opened = latch.get_future().share();
    std::atomic<int> holding{0};
    std::atomic<int> gaveUp{0};
    for (int i = 0; i < threads; ++i) {
        pool.start([opened, &holding, &gaveUp] {
            ++holding;
            if (opened.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
                ++gaveUp;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&holding, threads] { return holding == threads; }, 30'000));

    QImage image(1600, 1600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(image.rect(), QColor(20, 40, 200, 128));
        QPainterPath outline;
        outline.addRoundedRect(QRectF(100, 100, 1400, 1400), 200, 200);
        painter.strokePath(outline, QPen(QColor(200, 30, 30, 160), 60));
    }
    const QImage converted = image.convertToFormat(QImage::Format_RGB888);
    const QImage scaled = image.scaled(900, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int stillHeld = holding - gaveUp;
    latch.set_value();
    pool.waitForDone();

    EXPECT_EQ(stillHeld, threads);
    EXPECT_EQ(gaveUp, 0);
    EXPECT_EQ(converted.pixelColor(800, 800), image.pixelColor(800, 800).toRgb());
    EXPECT_FALSE(scaled.isNull());
}

TEST(FreeOnPoolTest, LetsGoOfTheValuesOnAWorkerWithoutTheCallerWaiting)
{
    // The last holder's destructor waits for a gate the caller opens only once freeOnPool has
    // returned: run on the caller, it would find the gate shut.
    struct Freed
    {
        std::thread::id on;
        bool gateWasOpen = false;
    };
    struct Probe
    {
        std::shared_future<void> gate;
        std::promise<Freed> *freed;
        ~Probe()
        {
            const bool open = gate.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            freed->set_value(Freed{std::this_thread::get_id(), open});
        }
    };
    std::promise<void> gate;
    std::promise<Freed> freed;
    std::vector<std::shared_ptr<Probe>> values{std::shared_ptr<Probe>(new Probe{gate.get_future().share(), &freed})};
    freeOnPool(false, std::move(values), std::vector<int>{});
    gate.set_value();
    std::future<Freed> outcome = freed.get_future();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const Freed result = outcome.get();
    EXPECT_TRUE(result.gateWasOpen);
    EXPECT_NE(result.on, std::this_thread::get_id());
}

TEST(CoalescedReleaseTest, RunsOnceForABurstOfRequestsAndHoldsAndOnceAgainForALaterBurst)
{
    // Holds open across each burst keep any release from starting in it, whatever the threads'
    // timing; when the last goes, the burst brings exactly one.
    std::atomic<int> released{0};
    CoalescedRelease release(std::chrono::milliseconds(1), [&released] { ++released; });
    for (int burst = 1; burst <= 2; ++burst) {
        SCOPED_TRACE(burst);
        {
            CoalescedRelease::Hold freeing = release.hold();
            std::vector<std::thread> requesters;
            for (int thread = 0; thread < 4; ++thread) {
                requesters.emplace_back([&release] {
                    for (int request = 0; request < 25; ++request)
                        release.request();
                });
            }
            CoalescedRelease::Hold queued = release.hold();
            CoalescedRelease::Hold handedOn = std::move(queued); // as a worker's task takes it
            for (std::thread &requester : requesters)
                requester.join();
            freeing = {};
            EXPECT_EQ(released, burst - 1);
        }
        release.waitUntilDone();
        EXPECT_EQ(released, burst);
    }
}

TEST(CoalescedReleaseTest, ARequestWhileAReleaseRunsBringsOneMoreAfterIt)
{
    std::promise<void> started;
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> released{0};
    CoalescedRelease release(std::chrono::milliseconds(1), [&released, &started, opened] {
        if (++released == 1) {
            started.set_value();
            opened.wait();
        }
    });
    release.request();
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    release.request();
    release.request();
    gate.set_value();
    release.waitUntilDone();
    EXPECT_EQ(released, 2);
}

TEST(CoalescedReleaseTest, GoingAwayDropsAPendingReleaseAndAHoldMayOutliveIt)
{
    std::atomic<int> released{0};
    CoalescedRelease::Hold outliving;
    {
        CoalescedRelease release(std::chrono::hours(1), [&released] { ++released; });
        release.request();
        outliving = release.hold();
    }
    outliving = {};
    EXPECT_EQ(released, 0);
}

TEST(FutureContinuationTest, RunsOnTheContextThreadOnlyWhenThereIsAResultAndTheContextLives)
{
    struct Case
    {
        const char *name;
        bool cancelSource;
        bool destroyContext;
        bool expectRun;
    };
    const Case cases[] = {
        {"result", false, false, true},
        {"cancelled source", true, false, false},
        {"context destroyed first", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = std::make_unique<QObject>();
        QPromise<int> source;
        source.start();
        std::atomic<bool> ran{false};
        std::thread::id ranOn;
        QFuture<int> doubled = continueOnContext(context.get(), source.future(), [&ran, &ranOn](const int &value) {
            ran = true;
            ranOn = std::this_thread::get_id();
            return value * 2;
        });
        std::thread worker([&source, &c] {
            if (c.cancelSource)
                source.future().cancel();
            else
                source.addResult(21);
            source.finish();
        });
        worker.join();
        if (c.destroyContext)
            context.reset();
        else
            await(QFuture<void>(doubled));
        QCoreApplication::processEvents();
        EXPECT_EQ(ran.load(), c.expectRun);
        if (c.expectRun) {
            EXPECT_EQ(ranOn, std::this_thread::get_id());
            ASSERT_EQ(doubled.resultCount(), 1);
            EXPECT_EQ(doubled.result(), 42);
        } else if (!c.destroyContext) {
            EXPECT_EQ(doubled.resultCount(), 0);
        }
    }
}

TEST(FutureContinuationTest, AStepThatReturnsAFutureGivesThatFuturesOutcome)
{
    struct Case
    {
        const char *name;
        bool innerAlreadyFinished;
        bool cancelInner;
        bool destroyContextWhileInnerRuns;
        bool expectResult;
    };
    const Case cases[] = {
        {"inner finishes later on a worker", false, false, false, true},
        {"inner already finished", true, false, false, true},
        {"inner cancelled", false, true, false, false},
        {"context gone while the inner runs", false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = std::make_unique<QObject>();
        QPromise<int> inner;
        inner.start();
        if (c.innerAlreadyFinished) {
            inner.addResult(42);
            inner.finish();
        }
        std::atomic<bool> stepRan{false};
        QFuture<int> chained =
            chainOnContext(context.get(), QtFuture::makeReadyFuture(21), [&stepRan, &inner](const int &) {
                stepRan = true;
                return inner.future();
            });
        static_assert(std::is_same_v<decltype(chained), QFuture<int>>);
        ASSERT_TRUE(QTest::qWaitFor([&stepRan] { return stepRan.load(); }, 30'000));
        if (c.destroyContextWhileInnerRuns)
            context.reset();
        if (!c.innerAlreadyFinished) {
            std::thread worker([&inner, &c] {
                if (c.cancelInner)
                    inner.future().cancel();
                else
                    inner.addResult(42);
                inner.finish();
            });
            worker.join();
        }
        await(QFuture<void>(chained));
        if (c.expectResult) {
            ASSERT_EQ(chained.resultCount(), 1);
            EXPECT_EQ(chained.result(), 42);
        } else {
            EXPECT_EQ(chained.resultCount(), 0);
        }
    }
}
