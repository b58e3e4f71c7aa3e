/*
 * Drives a shared-note view model through loading, editing, saving, conflicts and failures, with a
 * clock the test moves by hand. Each request the model makes is recorded by the fake client and
 * stays open until the test answers it; the answer then runs through the event loop, and the test
 * checks the phase, text, cache and later requests. A save is a read followed by a write, so tests
 * answer twice to complete one. Answers usually go to the newest request, so the model must have
 * issued it before the test replies.
 */
#include "FakeClock.h"
#include "LogCapture.h"

#include "notion/CRMError.h"
#include "notion/SharedNoteCache.h"
#include "notion/SharedNoteClient.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Phase = SharedNoteViewModel::Phase;
using Kind = SharedNoteViewModel::Phase::Kind;
using namespace std::chrono_literals;

// The log check in the failure test spells this id out inside its message, so the two must change
// together.
const QString kPage = QStringLiteral("page-1");

// A shared-note client whose every read and write waits until the test answers it.
class FakeNoteClient final : public SharedNoteClient
{
public:
    // One recorded request. For reads the text stays empty, and the future already handed to the
    // model remains open until the promise here is finished.
    struct Call
    {
        bool isWrite = false;
        QString matterId;
        QString text;
        // A QPromise can be moved but not copied; the shared pointer lets a Call be copied into
        // the list while it still refers to the one promise.
        std::shared_ptr<QPromise<NotionResult<SharedNoteSnapshot>>> answer;
    };

    NotionFuture<SharedNoteSnapshot> fetchSharedNote(const QString &matterId) override
    {
        return add(false, matterId, QString());
    }
    NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &matterId, const QString &text) override
    {
        return add(true, matterId, text);
    }

    int writes() const
    {
        // Counts requested writes whether or not they have been answered yet.
        return int(std::count_if(calls.cbegin(), calls.cend(), [](const Call &call) { return call.isWrite; }));
    }
    // Answers call `index` and lets the model take the answer.
    void answer(qsizetype index, const NotionResult<SharedNoteSnapshot> &result)
    {
        // The result has to go in before finish(), because a finished promise takes no more
        // results. For the same reason each call can be answered only once.
        calls[index].answer->addResult(result);
        calls[index].answer->finish();
        // Gives queued continuations several turns of the event loop. The write that follows a
        // pre-write read is issued in here, which is why a test can call answerLast() twice in a
        // row and reach the read and then the write.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(0);
    }
    // Needs at least one recorded call, since an empty list would give index -1.
    void answerLast(const NotionResult<SharedNoteSnapshot> &result) { answer(calls.size() - 1, result); }

    QList<Call> calls;

private:
    NotionFuture<SharedNoteSnapshot> add(bool isWrite, const QString &matterId, const QString &text)
    {
        // Reads and writes share this path: the call is recorded before the model gets its future,
        // so the test can find it as soon as the request returns.
        auto promise = std::make_shared<QPromise<NotionResult<SharedNoteSnapshot>>>();
        promise->start();
        calls.append(Call{isWrite, matterId, text, promise});
        return promise->future();
    }
};

// Builds a snapshot whose whole text is one segment, edited at 01:minute UTC on a fixed day, so
// minute 2 means 01:02. Equal arguments give equal snapshots, and another minute tells a written
// note from the one read before it. The minute must stay within 0 to 59 for the time to be valid.
SharedNoteSnapshot note(const QString &text, int minute = 0)
{
    return SharedNoteSnapshot{text,
                              {SharedNoteSegment{SharedNoteSegment::Kind::text, text, std::nullopt}},
                              QDateTime(QDate(2025, 3, 4), QTime(1, minute), Qt::UTC)};
}

// A failed answer for either kind of request; the error's type matters, because the model words
// its message differently for invalid data.
NotionResult<SharedNoteSnapshot> failure(const CRMError &error = CRMError::apiError(QStringLiteral("down")))
{
    return tl::unexpected(NotionFailure(error));
}

class SharedNoteTest : public ::testing::Test
{
protected:
    // The model showing page-1 with `text` read from Notion.
    void loaded(const QString &text)
    {
        model.loadNote(kPage);
        client.answerLast(note(text));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(model.phase(), Phase::of(Kind::saved));
    }
    void advance(std::chrono::milliseconds by)
    {
        // Moving the clock can make delayed work due; the event loop turns after it let that work
        // reach the client before the test looks.
        clock.advance(by);
        for (int i = 0; i < 5; ++i)
            QTest::qWait(0);
    }

    FakeClock clock;
    SharedNoteCache cache;
    FakeNoteClient client;
    // Declared last so that the client, cache and clock it is given are built before it and
    // destroyed after it.
    SharedNoteViewModel model{SharedNoteViewModel::Services{client, cache, clock}};
};

TEST_F(SharedNoteTest, PhasesFollowReadsEditsAndWrites)
{
    cache.store(kPage, note(QStringLiteral("cached")));
    model.loadNote(kPage);
    // The cached note shows at once; the read it starts has nothing local to protect.
    EXPECT_EQ(model.devoz(), QStringLiteral("cached"));
    // Showing cached text does not count as saved: the phase stays loading until the read is
    // answered.
    EXPECT_EQ(model.phase(), Phase::of(Kind::loading));
    client.answerLast(note(QStringLiteral("fresh")));
    EXPECT_EQ(model.devoz(), QStringLiteral("fresh"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::saved));
    EXPECT_EQ(cache.note(kPage), note(QStringLiteral("fresh")));

    model.updateDevoz(QStringLiteral("fresh and mine"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::pending));
    // Segments describe the text as Notion holds it, so they go as soon as the local text differs.
    EXPECT_TRUE(model.segments().isEmpty());
    model.saveImmediately();
    EXPECT_EQ(model.phase(), Phase::of(Kind::saving));
    client.answerLast(note(QStringLiteral("fresh")));          // the read before the write
    model.updateDevoz(QStringLiteral("fresh and mine, more")); // typed while writing
    EXPECT_EQ(model.phase(), Phase::of(Kind::saving));
    client.answerLast(note(QStringLiteral("fresh and mine"), 1));
    // The write carried only the text from before the later typing, so its success leaves the rest
    // waiting for another write instead of reporting saved.
    EXPECT_EQ(model.phase(), Phase::of(Kind::pending));
    EXPECT_EQ(model.devoz(), QStringLiteral("fresh and mine, more"));
    // The cache takes what Notion confirmed, not the longer text still on screen.
    EXPECT_EQ(cache.note(kPage), note(QStringLiteral("fresh and mine"), 1));

    // A read failing while the devoz waits for its write reports nothing.
    model.refresh(true);
    client.answerLast(failure());
    EXPECT_EQ(model.phase(), Phase::of(Kind::pending));
}

TEST_F(SharedNoteTest, EditsInABurstAreWrittenOnce)
{
    loaded(QStringLiteral("a"));
    model.updateDevoz(QStringLiteral("ab"));
    advance(500ms);
    model.updateDevoz(QStringLiteral("abc"));
    // The second edit starts the delay again: 1399 ms after the first edit, but only 899 ms after
    // the second, the sole call is still the read made by loaded().
    advance(899ms);
    EXPECT_EQ(client.calls.size(), 1);
    advance(1ms);
    // At 900 ms the save starts with its read; the write becomes the third call once that read
    // matches the base.
    ASSERT_EQ(client.calls.size(), 2);
    client.answerLast(note(QStringLiteral("a")));
    ASSERT_EQ(client.calls.size(), 3);
    EXPECT_TRUE(client.calls.last().isWrite);
    EXPECT_EQ(client.calls.last().text, QStringLiteral("abc"));
    client.answerLast(note(QStringLiteral("abc"), 2));
    EXPECT_EQ(model.phase(), Phase::of(Kind::saved));
    // Only the time of this snapshot is used, 01:02, which is the minute the write's answer
    // carried.
    EXPECT_EQ(model.lastNotionEdit(), note(QString(), 2).lastEditedTime);

    // Typing back the base's text drops the waiting write and contacts nobody.
    model.updateDevoz(QStringLiteral("abcd"));
    model.updateDevoz(QStringLiteral("abc"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::saved));
    EXPECT_EQ(model.segments(), note(QStringLiteral("abc")).segments);
    advance(2s);
    EXPECT_EQ(client.calls.size(), 3);
}

TEST_F(SharedNoteTest, FailuresKeepTheDevozAndSayWhatHappened)
{
    // Has to exist before the read fails, so that it sees the logged error.
    LogCapture log;
    model.loadNote(kPage);
    client.answerLast(failure());
    EXPECT_EQ(
        model.phase(),
        Phase::failedWith(QStringLiteral("Couldn\u2019t refresh from Notion. The last loaded note is still shown.")));
    EXPECT_EQ(log.count(QStringLiteral("ERROR"),
                        QStringLiteral("Shared note refresh failed for Notion page page-1: ")
                            + failure().error().description()),
              1);
    model.retry(); // a failed read with nothing typed reads again
    ASSERT_EQ(client.calls.size(), 2);
    EXPECT_FALSE(client.calls.last().isWrite);
    client.answerLast(note(QStringLiteral("base")));

    // An API failure gives the general save message, while an invalid-data error shows its own
    // text to the user.
    const struct
    {
        NotionResult<SharedNoteSnapshot> answer;
        QString message;
    } writes[] = {
        {failure(), QStringLiteral("Couldn\u2019t save to Notion. Your devoz is still shown here.")},
        {failure(CRMError::invalidData(QStringLiteral("The note is too long."))),
         QStringLiteral("The note is too long.")},
    };
    for (const auto &write : writes) {
        // Adding the message makes the text differ in each round, so the second round is a real
        // edit on top of a failed save. The base in Notion never changes, so the pre-write read
        // finds no conflict.
        model.updateDevoz(QStringLiteral("mine ") + write.message);
        model.saveImmediately();
        client.answerLast(note(QStringLiteral("base")));
        client.answerLast(write.answer);
        EXPECT_EQ(model.phase(), Phase::failedWith(write.message));
        EXPECT_EQ(model.devoz(), QStringLiteral("mine ") + write.message);
    }
    // Six calls by now: the failed load, its retry, and a read and a write for each of the two
    // rounds. The retry brings them to eight.
    const qsizetype before = client.calls.size();
    model.retry(); // after a failed write, retrying writes
    client.answerLast(note(QStringLiteral("base")));
    EXPECT_EQ(client.calls.size(), before + 2);
    EXPECT_TRUE(client.calls.last().isWrite);
}

TEST_F(SharedNoteTest, AConflictIsSettledEitherWay)
{
    // Each round has a fresh model but shares the client, so the call list keeps growing and only
    // its last entries belong to the current round.
    for (const bool keepMine : {false, true}) {
        SharedNoteViewModel conflicted(SharedNoteViewModel::Services{client, cache, clock});
        conflicted.loadNote(kPage);
        client.answerLast(note(QStringLiteral("base")));
        conflicted.updateDevoz(QStringLiteral("mine"));
        // The forced read comes before the edit's save is due. Both sides have now moved away from
        // "base", one to "mine" and the other to "theirs", which makes the conflict.
        conflicted.refresh(true);
        client.answerLast(note(QStringLiteral("theirs")));
        EXPECT_EQ(conflicted.phase(), Phase::of(Kind::conflict));
        EXPECT_EQ(conflicted.conflictingNotionText(), QStringLiteral("theirs"));
        // Nothing is written while the conflict is open.
        conflicted.updateDevoz(QStringLiteral("mine!"));
        // Two seconds is well past the 900 ms save delay, so a write still waiting would have
        // shown up by now.
        advance(2s);
        EXPECT_FALSE(client.calls.last().isWrite);

        if (!keepMine) {
            conflicted.useNotionVersion();
            EXPECT_EQ(conflicted.devoz(), QStringLiteral("theirs"));
            EXPECT_EQ(conflicted.phase(), Phase::of(Kind::saved));
            continue;
        }
        conflicted.keepMine();
        EXPECT_EQ(conflicted.conflictingNotionText(), std::nullopt);
        // Keeping the local text still reads before writing. Notion answers with the same "theirs"
        // the user has already decided against, so no second conflict opens and the write follows,
        // with the text typed during the conflict.
        client.answerLast(note(QStringLiteral("theirs")));
        ASSERT_TRUE(client.calls.last().isWrite);
        EXPECT_EQ(client.calls.last().text, QStringLiteral("mine!"));
        client.answerLast(note(QStringLiteral("mine!"), 3));
        EXPECT_EQ(conflicted.phase(), Phase::of(Kind::saved));
    }
}

TEST_F(SharedNoteTest, AColleaguesEditSoonAfterOurWriteIsNotOverwritten)
{
    loaded(QStringLiteral("ours"));
    model.updateDevoz(QStringLiteral("ours, edited"));
    model.saveImmediately();
    client.answerLast(note(QStringLiteral("ours")));
    client.answerLast(note(QStringLiteral("ours, edited"), 1));
    ASSERT_EQ(model.phase(), Phase::of(Kind::saved));

    // Ten seconds later a colleague has changed the note in Notion; our next write reads first.
    advance(10s);
    model.updateDevoz(QStringLiteral("ours, edited again"));
    model.saveImmediately();
    // The read before a write is made even 10 s after the last one; the 30 s limit holds back only
    // unforced refreshes.
    ASSERT_FALSE(client.calls.last().isWrite);
    client.answerLast(note(QStringLiteral("the colleague's"), 2));
    EXPECT_EQ(model.phase(), Phase::of(Kind::conflict));
    EXPECT_EQ(model.conflictingNotionText(), QStringLiteral("the colleague's"));
    // The one write is the first save; the conflict stopped the second before it could replace the
    // colleague's text.
    EXPECT_EQ(client.writes(), 1);

    // A refresh without force within 30 s of the last read stays away.
    const qsizetype calls = client.calls.size();
    model.refresh(false);
    EXPECT_EQ(client.calls.size(), calls);
}

TEST_F(SharedNoteTest, ResultsForAnEarlierPageAreDropped)
{
    loaded(QStringLiteral("first page's"));
    model.updateDevoz(QStringLiteral("typed on the first page"));
    model.saveImmediately();
    // Kept as an index so that the late answer reaches this very read, whatever calls the page
    // change adds.
    const qsizetype preWriteRead = client.calls.size() - 1;
    model.loadNote(QStringLiteral("page-2"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::idle));
    client.answer(preWriteRead, note(QStringLiteral("first page's, changed")));
    EXPECT_EQ(model.devoz(), QString());
    EXPECT_EQ(model.phase(), Phase::of(Kind::idle));
    // Dropping the read also ends the save that waited on it, so the first page's text is not
    // written after the switch.
    EXPECT_EQ(client.writes(), 0);
    // The late answer does not reach the cache either, which still holds what loaded() read.
    EXPECT_EQ(cache.note(kPage), note(QStringLiteral("first page's")));
    model.refresh(true);
    client.answerLast(note(QStringLiteral("second page's")));
    EXPECT_EQ(client.calls.last().matterId, QStringLiteral("page-2"));
    EXPECT_EQ(model.devoz(), QStringLiteral("second page's"));
}

// Stands outside the fixture because the model must be built with noNotion set, which the
// fixture's own model is not.
TEST(SharedNoteWithoutNotionTest, TheCachedNoteShowsAndNothingIsRead)
{
    FakeClock clock;
    SharedNoteCache cache;
    FakeNoteClient client;
    cache.store(kPage, note(QStringLiteral("cached")));
    SharedNoteViewModel model(
        SharedNoteViewModel::Services{.client = client, .cache = cache, .clock = clock, .noNotion = true});
    model.loadNote(kPage);
    EXPECT_EQ(model.devoz(), QStringLiteral("cached"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::saved));
    EXPECT_TRUE(client.calls.isEmpty());

    // Activating the window, an edit and its delayed save ask Notion nothing either: the note is
    // read-only and says why, and no edit is taken that could not be kept.
    EXPECT_EQ(model.readOnlyReason(), SharedNoteViewModel::noNotionReason());
    model.refresh(true);
    model.updateDevoz(QStringLiteral("typed"));
    // Goes past the save delay, so a save wrongly scheduled by the refused edit would come due
    // here.
    clock.advance(SharedNoteViewModel::kSaveDelay * 2);
    model.saveImmediately();
    model.retry();
    QTest::qWait(0);
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_EQ(model.devoz(), QStringLiteral("cached"));
    EXPECT_EQ(model.phase(), Phase::of(Kind::saved));
    model.setNotionUnavailable(std::nullopt); // --no-notion holds for the whole session
    EXPECT_EQ(model.readOnlyReason(), SharedNoteViewModel::noNotionReason());
}

TEST_F(SharedNoteTest, WithoutNotionSetUpTheNoteIsReadOnlyUntilItIsAndThenReadOnce)
{
    model.setNotionUnavailable(SharedNoteViewModel::notionNotSetUpReason());
    model.loadNote(kPage);
    model.refresh(true);
    model.updateDevoz(QStringLiteral("typed"));
    advance(SharedNoteViewModel::kSaveDelay * 2);
    EXPECT_TRUE(client.calls.isEmpty());
    // Nothing was cached and the edit was refused, so there is no text at all.
    EXPECT_TRUE(model.devoz().isEmpty());
    EXPECT_NE(model.phase().kind, Kind::failed);

    // Lifting the reason starts the read that loadNote() could not make, with no further call from
    // the test.
    model.setNotionUnavailable(std::nullopt);
    ASSERT_EQ(client.calls.size(), 1);
    EXPECT_FALSE(client.calls.at(0).isWrite);
    client.answerLast(note(QStringLiteral("from Notion")));
    EXPECT_EQ(model.devoz(), QStringLiteral("from Notion"));
    model.setNotionUnavailable(std::nullopt); // already read: no second read
    EXPECT_EQ(client.calls.size(), 1);
}

} // namespace
