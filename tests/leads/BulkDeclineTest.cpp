/*
 * Runs the bulk decline against real folders on disk and a fake client that leaves each create
 * request open until the test answers it. The fixture makes three folders and loads them into the
 * model as rows. A test selects rows, starts the run, then alternates answerCreate with settle,
 * because requests go out one at a time and are answered by their index in client.creating.
 * Afterwards the tests compare the outcome, the remaining rows and the marker files.
 */
#include "foundation/concurrency/WorkerPool.h"
#include "ui/leads/model/FoldersWithoutLeadsViewModel.h"

#include "Await.h"
#include "FakeClock.h"
#include "FakeLeadClient.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace Qt::StringLiterals;

namespace {

class BulkDeclineTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const QString &name : {u"2026-01-01 - PNM - Ann"_s, u"2026-01-02 - PNM - Bo"_s, u"2026-01-03"_s}) {
            const QString folder = QDir(path(u"pnm"_s)).filePath(name);
            ASSERT_TRUE(QDir().mkpath(folder));
            // A new folder carries the present time, so it is aged ten days to fall outside the
            // grace window and be listed on load.
            const time_t when = clock.now().addDays(-10).toSecsSinceEpoch();
            const timeval times[2] = {{when, 0}, {when, 0}};
            ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), times), 0);
        }
        model = std::make_unique<FoldersWithoutLeadsViewModel>(LeadStore(path(u"pnm"_s), clock), client);
        await(model->load());
        ASSERT_EQ(model->rows().size(), 3);
    }
    QString folder(const QString &name) const { return QDir(path(u"pnm"_s)).filePath(name); }
    // Lets the continuations on the main thread and the marker writes run.
    void settle(size_t requests)
    {
        // The second condition matters after the last answer: with three folders, settle(4) can
        // never see a fourth request and returns when the run ends instead of timing out.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return client.creating.size() >= requests || !model->isBulkDeclining(); }, 30'000));
    }
    void waitForEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->isBulkDeclining(); }, 30'000));
    }
    // Also true for a directory of that name, so a test that blocks the marker with a directory
    // has to ask for isFile.
    bool marked(const QString &name) const { return QFileInfo::exists(folder(name) + u"/.lead-ignored"_s); }

    FakeClock clock{QDateTime::currentDateTimeUtc()};
    FakeLeadClient client;
    // Declared after the clock and client it is built from, so it is destroyed before them.
    std::unique_ptr<FoldersWithoutLeadsViewModel> model;
};

TEST_F(BulkDeclineTest, DeclinedFoldersAreMarkedOneAfterAnotherAndLeaveTheList)
{
    model->bulkDeclineSelected();
    EXPECT_FALSE(model->isBulkDeclining()) << "nothing selected";
    EXPECT_EQ(model->bulkOutcome(), std::nullopt);

    // An ignored folder keeps its row but takes no part in the run, so the total below is 2
    // although three rows are listed.
    ASSERT_TRUE(await(model->ignore(folder(u"2026-01-01 - PNM - Ann"_s))));
    model->selectAll();
    model->bulkDeclineSelected();
    EXPECT_TRUE(model->isBulkDeclining());
    model->bulkDeclineSelected(); // a second run does not start beside the first
    // The first request goes out within the call itself, before the event loop runs.
    ASSERT_EQ(client.creating.size(), 1u);
    EXPECT_EQ(model->bulkProgressCurrent(), 1);
    EXPECT_EQ(model->bulkProgressTotal(), 2);

    client.answerCreate(0, u"page-1"_s);
    settle(2);
    ASSERT_EQ(client.creating.size(), 2u);
    EXPECT_EQ(model->bulkProgressCurrent(), 2);
    client.answerCreate(1, u"page-2"_s);
    waitForEnd();

    QStringList names;
    for (const NewLeadValues &lead : client.created) {
        names.append(lead.name);
        EXPECT_EQ(lead.stage, LeadStage::declined);
    }
    EXPECT_EQ(names, (QStringList{u"2026-01-03"_s, u"Bo"_s}))
        << "in list order; an empty label gives the folder's name";
    EXPECT_TRUE(marked(u"2026-01-02 - PNM - Bo"_s));
    EXPECT_TRUE(marked(u"2026-01-03"_s));
    ASSERT_EQ(model->rows().size(), 1);
    EXPECT_EQ(model->rows().at(0).folder, folder(u"2026-01-01 - PNM - Ann"_s));
    EXPECT_TRUE(model->selectedIds().isEmpty());
    // Reads as two succeeded, none failed, two in the run, not stopped early.
    EXPECT_EQ(model->bulkOutcome(), (BulkDeclineOutcome{2, 0, 2, false}));

    model->dismissBulkOutcome();
    EXPECT_EQ(model->bulkOutcome(), std::nullopt);
    EXPECT_EQ(model->bulkProgressCurrent(), 0);
    EXPECT_EQ(model->bulkProgressTotal(), 0);
    EXPECT_EQ(model->rows().size(), 1);
}

TEST_F(BulkDeclineTest, FailuresAreCountedAndKeepTheirRows)
{
    model->selectAll();
    model->bulkDeclineSelected();
    client.answerCreate(0, tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    // Bo's request must be out before its folder is removed, so that the create succeeds and the
    // marker write alone fails.
    settle(2);
    // Declined in Notion, but the marker cannot be written: the folder is gone.
    ASSERT_TRUE(QDir(folder(u"2026-01-02 - PNM - Bo"_s)).removeRecursively());
    client.answerCreate(1, u"page-2"_s);
    settle(3);
    client.answerCreate(2, u"page-3"_s);
    waitForEnd();

    // A failed create and a failed marker both count as failures, and neither stops the run.
    EXPECT_EQ(model->bulkOutcome(), (BulkDeclineOutcome{1, 2, 3, false}));
    EXPECT_EQ(model->rows().size(), 2);
    // The list runs 01-03 (creation failed), Bo (marker failed), Ann (declined).
    EXPECT_EQ(model->selectedIds(), QSet<QString>{folder(u"2026-01-03"_s)}) << "retried by a new run";
    EXPECT_FALSE(marked(u"2026-01-03"_s));
    EXPECT_TRUE(marked(u"2026-01-01 - PNM - Ann"_s));
}

TEST_F(BulkDeclineTest, CancellingFinishesTheFolderInHandThenStops)
{
    const struct
    {
        size_t cancelledDuring; // 1-based
        BulkDeclineOutcome outcome;
    } cases[] = {
        {1, {1, 0, 3, true}}, {3, {3, 0, 3, false}}, // the last folder was in hand: every folder was attempted
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancelledDuring);
        // Emptied so that request indexes start at 0 again in each case.
        client.creating.clear();
        await(model->load());
        model->selectAll();
        model->bulkDeclineSelected();
        // Answers the folders before the one to cancel in. For 3 it answers indexes 0 and 1 and
        // leaves index 2 open; for 1 it does nothing.
        for (size_t i = 0; i + 1 < c.cancelledDuring; ++i) {
            client.answerCreate(i, u"page"_s);
            settle(i + 2);
        }
        model->cancelBulkDecline();
        EXPECT_TRUE(model->isBulkDeclining()) << "the lead in hand may still be made";
        client.answerCreate(c.cancelledDuring - 1, u"page"_s);
        waitForEnd();
        EXPECT_EQ(model->bulkOutcome(), c.outcome);
        EXPECT_EQ(client.creating.size(), c.cancelledDuring);
        EXPECT_EQ(model->rows().size(), 3 - c.outcome.succeeded);
        // Reset for the next case: every folder unmarked and out of the grace window.
        for (const QString &dir : QDir(path(u"pnm"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile::remove(folder(dir) + u"/.lead-ignored"_s);
            // The time is set after the marker is removed, since removing an entry updates the
            // folder's own modification time.
            const time_t when = clock.now().addDays(-10).toSecsSinceEpoch();
            const timeval times[2] = {{when, 0}, {when, 0}};
            ASSERT_EQ(::utimes(QFile::encodeName(folder(dir)).constData(), times), 0);
        }
    }
}

TEST_F(BulkDeclineTest, AFolderDeclinedWithoutItsMarkerOnlyGetsTheMarkerNextTime)
{
    const QString bo = u"2026-01-02 - PNM - Bo"_s;
    // A directory where the marker goes: the marker cannot be written.
    ASSERT_TRUE(QDir().mkpath(folder(bo) + u"/.lead-ignored"_s));
    model->selectAll();
    model->bulkDeclineSelected();
    for (size_t i = 0; i < 3; ++i) {
        client.answerCreate(i, u"page-%1"_s.arg(i));
        settle(i + 2);
    }
    waitForEnd();
    // Bo counts as failed even though its create was answered with a page.
    EXPECT_EQ(model->bulkOutcome(), (BulkDeclineOutcome{2, 1, 3, false}));
    ASSERT_EQ(model->rows().size(), 1);
    EXPECT_EQ(model->rows().at(0).folder, folder(bo));
    EXPECT_TRUE(model->selectedIds().isEmpty());

    ASSERT_TRUE(QDir(folder(bo) + u"/.lead-ignored"_s).removeRecursively());
    model->dismissBulkOutcome();
    model->selectAll();
    // No answer is given this time: the run has just the marker left to write, so it ends by
    // itself.
    model->bulkDeclineSelected();
    waitForEnd();
    EXPECT_EQ(client.creating.size(), 3u) << "no second declined lead";
    EXPECT_EQ(model->bulkOutcome(), (BulkDeclineOutcome{1, 0, 1, false}));
    EXPECT_TRUE(QFileInfo(folder(bo) + u"/.lead-ignored"_s).isFile());
    EXPECT_TRUE(model->rows().isEmpty());
}

TEST_F(BulkDeclineTest, NothingIsDeclinedOnceTheModelIsGone)
{
    model->selectAll();
    model->bulkDeclineSelected();
    ASSERT_EQ(client.creating.size(), 1u);
    model.reset(); // cancels the request in flight
    client.answerCreate(0, u"page"_s);
    // Absence proves something only after pending work has had its chance, so queued continuations
    // run first and then the worker pool drains.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    workerPool().waitForDone();
    EXPECT_EQ(client.creating.size(), 1u) << "no further folder is attempted";
    for (const QString &name : {u"2026-01-01 - PNM - Ann"_s, u"2026-01-02 - PNM - Bo"_s, u"2026-01-03"_s})
        EXPECT_FALSE(marked(name)) << name.toStdString();
}

} // namespace
