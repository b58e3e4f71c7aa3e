// The editing lock of an idle matter window: given up after five minutes without use, taken back by
// the next edit, save or "Reacquire now", and taken over from another user after a confirmation.
// A window that finds the lock taken meanwhile turns read-only and writes nothing, which a second
// process holding the lock shows on disk.

#include "SessionFixture.h"

#include "ui/workspace/MatterBanners.h"

#include "foundation/files/BuildTree.h"
#include "matters/MatterLockManager.h"
#include "vellox/MattersRaceHelperPath.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <functional>

namespace {

using std::chrono::milliseconds;

// Each test opens windows on a matter written to disk and moves a fake clock instead of waiting.
// The fake lock manager gives `answer` to whoever asks for the lock and logs the requests in
// `calls` as a verb and a folder, while the writer counts writes and can be told to fail. Tests
// set the answer before the step that asks for the lock and clear the log just before the part
// they check. The last test uses the real lock manager instead.
class MatterLockReleaseTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the template, then the matter that names that
        // template.
        SessionTest::SetUp();
        writeTemplate(QStringLiteral("Plain"), kPlainTemplate);
        folder = writeMatter(matterRecord(QStringLiteral("2025-00060"), QStringLiteral("Plain")));
    }

    static void edit(MatterSession &session, const QString &value = QStringLiteral("7"))
    {
        // The change is marked as the user's own input. Tests that edit the same matter repeatedly
        // must pass a new value, since setting the same one again is no change.
        recordOf(session).updateField(QStringLiteral("property.lot"), value, MutationSource::userInput);
    }

    // An open window whose lock was given up while idle.
    MatterSession &released(bool ownWindow = false)
    {
        // The explicit check comes before the time passes, so the release expected below has to
        // happen during the advance itself, from the window's own timer.
        MatterSession &made = opened(folder, ownWindow);
        made.checkInactivity();
        advance(MatterSession::kInactivityLimit);
        // This is EXPECT rather than ASSERT because GoogleTest's fatal checks cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(made.lockReleasedForInactivity());
        return made;
    }

    // The folder of the one matter written in SetUp. Tests with several rows reopen it in each
    // row, so they tear the previous window down first.
    QString folder;
};

TEST_F(MatterLockReleaseTest, TheLockIsGivenUpFiveMinutesAfterTheLatestUse)
{
    // The last moment checked at which the lock must still be held, 100 ms before the limit.
    const milliseconds justShort = MatterSession::kInactivityLimit - milliseconds(100);
    const struct
    {
        const char *name;
        std::function<void(MatterSession &)> use; // none: the window is opened and left alone
    } cases[] = {
        {"opened and left", {}},
        {"a key press or scroll", [](MatterSession &session) { session.recordInteraction(); }},
        {"a section change",
         [](MatterSession &session) { session.workspace().navigation().setSelectedSection(MatterSection::documents); }},
        {"an edit",
         [](MatterSession &session) {
             // A pending autosave would run later and count as a use of its own, as the last row
             // shows, so it would hide whether the edit alone restarts the count.
             edit(session);
             recordOf(session).cancelPendingAutoSave(); // the edit alone, without its autosave
         }},
        {"a save", [](MatterSession &session) { await(recordOf(session).saveNow()); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MatterSession &made = opened(folder);
        if (row.use) {
            // The use comes 200 s after opening. The first check then falls 299.9 s after the use
            // but 499.9 s after opening, so a count that ran from the opening would already have
            // released the lock.
            advance(milliseconds(200'000));
            row.use(made);
            settle();
        }
        advance(justShort);
        made.checkInactivity();
        EXPECT_TRUE(made.isLockHeld());
        EXPECT_FALSE(locks->calls.contains(QStringLiteral("release ") + folder));

        // These 100 ms bring the idle time to exactly the limit, which is enough for the release.
        advance(milliseconds(100));
        made.checkInactivity();
        EXPECT_FALSE(made.isLockHeld());
        EXPECT_TRUE(made.lockReleasedForInactivity());
        EXPECT_FALSE(recordOf(made).isReadOnly()); // still editable
        // Exactly one release is logged, although the inactivity check has run more than once.
        EXPECT_EQ(locks->calls.count(QStringLiteral("release ") + folder), 1);
        await(made.tearDown());
        // The log has to be empty for the next row, which first checks that no release of this
        // same folder is in it.
        locks->calls.clear();
    }
}

TEST_F(MatterLockReleaseTest, TheMinuteTickReleasesAndAReadOnlyWindowNeverDoes)
{
    MatterSession &holding = opened(folder);
    // The answer applies to requests from here on. The first window already has its lock, while
    // the second is told that carol holds it and opens read-only.
    locks->answer = std::optional(carol(clock.now()));
    MatterSession &readOnly = opened(folder);
    locks->calls.clear();

    // No check is called by hand: one interval beyond the limit leaves room for the window's own
    // tick to come round after the limit has passed. With a five minute limit and a tick each
    // minute, that is six minutes.
    runFor(MatterSession::kInactivityLimit + MatterSession::kInactivityCheckInterval);
    EXPECT_TRUE(holding.lockReleasedForInactivity());
    EXPECT_FALSE(readOnly.lockReleasedForInactivity());
    EXPECT_TRUE(recordOf(readOnly).isReadOnly());
    // Both windows show the same folder, so a release by the read-only one would appear as a
    // second entry in this list.
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("release ") + folder}); // the holder's alone
}

TEST_F(MatterLockReleaseTest, TheFirstEditOrReacquireNowTakesTheLockBackOrMeetsAColleague)
{
    const struct
    {
        const char *name;
        bool colleague;
        bool edited;
        // The holder named when an edit could not be saved. It is set only where there was both an
        // edit and a colleague; reacquiring without an edit strands nothing.
        std::optional<QString> stranded;
    } cases[] = {
        {"edit, lock free", false, true, std::nullopt},
        {"reacquire now, lock free", false, false, std::nullopt},
        {"edit, colleague holds it", true, true, QStringLiteral("carol on mac-2")},
        {"reacquire now, colleague holds it", true, false, std::nullopt},
    };
    int value = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // An empty optional means the lock is free. It must be reset in each row, because the
        // previous row may have left carol's lock as the answer and the window has to get the lock
        // before it can release it.
        locks->answer = std::optional<MatterLockManager::LockInfo>();
        MatterSession &made = released();
        if (row.colleague)
            locks->answer = std::optional(carol(clock.now()));
        // Clearing the log here leaves out the acquire made at opening, so the count below covers
        // only the attempt to take the lock back.
        locks->calls.clear();
        // The edit itself has to set off the acquire; nothing in this branch asks for the lock.
        if (row.edited)
            edit(made, QString::number(++value)); // a new value each time: a change
        else
            await(made.reacquireEditingLock());
        settle();

        // One attempt is made whether or not it succeeds: a refused acquire is not repeated.
        EXPECT_EQ(locks->calls.count(QStringLiteral("acquire ") + folder), 1);
        EXPECT_EQ(made.isLockHeld(), !row.colleague);
        EXPECT_EQ(recordOf(made).isReadOnly(), row.colleague);
        EXPECT_EQ(made.lockConflict().has_value(), row.colleague);
        // The released state stays with the colleague's lock, its offer to reacquire with it.
        EXPECT_EQ(made.lockReleasedForInactivity(), row.colleague);
        EXPECT_EQ(made.strandedEditsLockHolder(), row.stranded);
        if (row.colleague) {
            // The refused edit must not leave an autosave waiting. The status is checked first,
            // then the whole autosave delay is let pass to see that no write follows.
            EXPECT_NE(recordOf(made).autoSaveStatus(), AutoSaveStatus::pendingChanges());
            const int writes = writer.writes;
            advance(MatterRecordModel::kAutoSaveDelay);
            EXPECT_EQ(writer.writes, writes);
        }
        (void)made.tearDown();
    }
}

TEST_F(MatterLockReleaseTest, ASaveAfterTheReleaseWritesNothingOnceAColleagueHoldsTheMatter)
{
    const struct
    {
        const char *name;
        std::function<QFuture<bool>(MatterSession &)> save;
    } cases[] = {
        {"save on command", [](MatterSession &session) { return recordOf(session).saveNow(); }},
        {"save before an update",
         [](MatterSession &session) { return recordOf(session).flushPendingChangesForUpdate(); }},
        {"autosave", [](MatterSession &session) { return recordOf(session).save(true); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The window must get the lock when it opens, so carol's lock from the previous row is
        // taken away first.
        locks->answer = std::optional<MatterLockManager::LockInfo>();
        // Edits whose autosave failed are still unsaved when the lock is given up.
        writer.fail = true;
        MatterSession &made = opened(folder);
        edit(made, QStringLiteral("12"));
        // The autosave runs here and fails, which leaves "12" in the window but not on disk.
        advance(MatterRecordModel::kAutoSaveDelay);
        made.checkInactivity();
        advance(MatterSession::kInactivityLimit);
        made.checkInactivity();
        ASSERT_TRUE(made.lockReleasedForInactivity());
        // The writer works again from here on, so an unchanged write count below can only come
        // from the lock and not from a failing disk.
        writer.fail = false;
        locks->answer = std::optional(carol(clock.now()));
        // The count is taken after the failed autosave, so that attempt cannot blur the
        // comparison.
        const int writes = writer.writes;

        const QFuture<bool> saved = row.save(made);
        await(saved);
        settle();
        EXPECT_FALSE(saved.result());
        EXPECT_EQ(writer.writes, writes);
        // A refused save also ends the editable state that the release had left in place.
        EXPECT_TRUE(recordOf(made).isReadOnly());
        EXPECT_EQ(made.strandedEditsLockHolder(), std::optional(QStringLiteral("carol on mac-2")));
        // The rows share one folder, so an empty value here also shows that no earlier row got its
        // "12" onto the disk.
        EXPECT_EQ(onDisk(folder).customData.value(QStringLiteral("property.lot")), QString());

        (void)made.tearDown();
    }
}

TEST_F(MatterLockReleaseTest, ASaveAfterTheReleaseTakesTheFreeLockBackFirst)
{
    MatterSession &made = released();
    locks->calls.clear();
    // Nothing was edited after the release, so it is the save that asks for the lock and not a
    // change to a field.
    const QFuture<bool> saved = recordOf(made).saveNow();
    await(saved);
    settle();
    EXPECT_TRUE(saved.result());
    // The whole log is compared, so a forced lock, a second acquire or a stray release would fail
    // the test.
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("acquire ") + folder});
    EXPECT_TRUE(made.isLockHeld());
    EXPECT_FALSE(made.lockReleasedForInactivity());
}

TEST_F(MatterLockReleaseTest, ClosingAfterTheReleaseAsksAboutStrandedEditsInsteadOfWriting)
{
    // The failing writer keeps the edit unsaved through its autosave, so there is something to
    // strand when the window closes.
    writer.fail = true;
    MatterSession &made = opened(folder, true);
    edit(made, QStringLiteral("12"));
    advance(MatterRecordModel::kAutoSaveDelay);
    advance(MatterSession::kInactivityLimit);
    made.checkInactivity();
    ASSERT_TRUE(made.lockReleasedForInactivity());
    writer.fail = false;
    // Carol takes the matter after our release but before the close, so the window learns of her
    // lock only while it is closing.
    locks->answer = std::optional(carol(clock.now()));
    const int writes = writer.writes;

    made.requestClose();
    runFor(milliseconds(500));
    // There must be exactly one question, and the test stops here if there is none, because last()
    // needs an entry.
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().last().identifier, QLatin1String(MatterSession::kStrandedEditsAlert));
    EXPECT_TRUE(dialogs.answerAlert(1)); // Keep Viewing
    // Answering with the second button keeps the window open, so the host has not been asked to
    // close it.
    EXPECT_EQ(closes, 0);

    // The window goes anyway (the host is closing): the teardown's save writes nothing either.
    await(made.tearDown());
    EXPECT_EQ(writer.writes, writes);
    EXPECT_EQ(onDisk(folder).customData.value(QStringLiteral("property.lot")), QString());
}

TEST_F(MatterLockReleaseTest, TakeOverIsConfirmedFirstAndKeepsTheConflictWhenAnotherLockAppeared)
{
    const struct
    {
        const char *name;
        int button; // 0 "Take Over", 1 "Cancel"
        bool anotherLockMeanwhile;
        bool taken;
    } cases[] = {
        {"confirmed", 0, false, true},
        {"cancelled", 1, false, false},
        {"confirmed, another lock appeared", 0, true, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        locks->answer = std::optional(carol(clock.now()));
        MatterSession &made = opened(folder);
        locks->calls.clear();
        // Where no other lock appeared, the lock becomes free before the question is answered. In
        // the third row carol's answer simply stays in place, which stands for a lock that turned
        // up in the meantime.
        if (!row.anotherLockMeanwhile)
            locks->answer = std::optional<MatterLockManager::LockInfo>();
        made.confirmTakeOver();
        ASSERT_FALSE(dialogs.alerts().isEmpty());
        // A copy is kept so that the title and message can still be compared after the alert has
        // been answered.
        const AlertRequest alert = dialogs.alerts().last();
        EXPECT_EQ(alert.identifier, QLatin1String(MatterSession::kTakeOverAlert));
        EXPECT_TRUE(made.isShowingTakeOverConfirmation());
        EXPECT_TRUE(dialogs.answerAlert(row.button));
        settle();
        settle();
        EXPECT_FALSE(made.isShowingTakeOverConfirmation());
        EXPECT_EQ(alert.title, QStringLiteral("Take over editing?"));
        EXPECT_EQ(alert.message,
                  QStringLiteral("carol on mac-2 may still be editing this matter — taking over could "
                                 "cause their unsaved changes to be lost."));
        // The lock is forced only after "Take Over". Cancelling must not touch it at all.
        EXPECT_EQ(locks->calls.count(QStringLiteral("force ") + folder), row.button == 0 ? 1 : 0);
        EXPECT_EQ(made.isLockHeld(), row.taken);
        EXPECT_EQ(recordOf(made).isReadOnly(), !row.taken);
        // A take-over that did not succeed keeps the conflict, so the window still knows who holds
        // the matter.
        EXPECT_EQ(made.lockConflict().has_value(), !row.taken);
        (void)made.tearDown();
    }
}

TEST_F(MatterLockReleaseTest, TheLockSettlesForAsLongAsThePracticeChose)
{
    EXPECT_EQ(app->locks().settleDelayLength(), MatterLockManager::kSettleDelay);
    // The new length must reach the manager that already exists: it is read from there right after
    // the setting changes.
    app->configuration().setLockSettleSeconds(6);
    EXPECT_EQ(app->locks().settleDelayLength(), std::chrono::seconds(6));
}

// Another computer's lock that stands over ours came in (a take-over, or a lock taken before ours
// that its sync service brought late): the save writes nothing, the window turns read-only and
// names the holder, and our lock is given up.
TEST_F(MatterLockReleaseTest, ASaveWhileAnotherComputersLockStandsOverOursWritesNothing)
{
    MatterSession &made = opened(folder);
    ASSERT_TRUE(made.isLockHeld());
    edit(made, QStringLiteral("12"));
    // The foreign lock is set as `standing` and not as `answer`, because this window already holds
    // its lock and will not ask for it again. The save has to notice the other lock by itself.
    locks->standing = carol(clock.now());
    locks->calls.clear();
    const int writes = writer.writes;

    EXPECT_FALSE(await(recordOf(made).saveNow()));
    settle();
    EXPECT_EQ(writer.writes, writes);
    EXPECT_TRUE(recordOf(made).isReadOnly());
    EXPECT_FALSE(made.isLockHeld());
    ASSERT_TRUE(made.lockConflict().has_value());
    EXPECT_EQ(made.lockConflict()->username, QStringLiteral("carol"));
    EXPECT_EQ(made.strandedEditsLockHolder(), std::optional(QStringLiteral("carol on mac-2")));
    // The only lock call is giving up our own lock. There is no attempt to acquire or force it
    // back.
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("release ") + folder});
    // The banners are built from the session's state at this moment. The list must not be empty
    // before first() is read.
    const QList<MatterBanner> banners = MatterBanners::tinted(made, clock.now());
    ASSERT_FALSE(banners.isEmpty());
    EXPECT_EQ(banners.first().content.message, QStringLiteral("Read-only — carol on mac-2 is editing this matter"));
    EXPECT_EQ(onDisk(folder).customData.value(QStringLiteral("property.lot")), QString());
}

// The one who held the matter renamed its folder (a new surname) and closed it: the take-over finds
// the folder by the matter's number and takes the matter there, reading what was saved, or says the
// matter moved; a take-over that fails for another reason says why on screen too.
TEST_F(MatterLockReleaseTest, ATakeOverFollowsAFolderRenamedElsewhereOrSaysWhyItFailed)
{
    // The error a lock request returns when the lock file cannot be written, as opposed to a lock
    // held by someone else.
    const MatterLockManager::LockWriteFailure diskFull{{QStringLiteral("disk full"), QStringLiteral("Free space.")}};
    const struct
    {
        const char *name;
        bool renamed;
        bool lookupFinds;
        bool writeFails;
        QString says; // the failure banner's words; empty: taken
    } cases[] = {
        {"renamed, found by number", true, true, false, {}},
        {"renamed, not found", true, false, false, QStringLiteral("the matter has moved")},
        {"not renamed, lock not written", false, true, true, QStringLiteral("Failed to create lock file: disk full")},
    };
    // Each row gets a matter of its own, because a rename would spoil the folder for the next one.
    // Counting starts after the fixture's 60, and padding to five digits turns 61 into
    // "2025-00061".
    int number = 61;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString matter = QStringLiteral("2025-%1").arg(number++, 5, 10, QLatin1Char('0'));
        const QString original = writeMatter(matterRecord(matter, QStringLiteral("Plain")));
        locks->answer = std::optional(carol(clock.now()));
        MatterSession &made = opened(original);
        ASSERT_TRUE(recordOf(made).isReadOnly());

        // Carol saves, and her save renames the folder.
        MatterMetadata theirs = onDisk(original);
        // Carol's value goes straight to the file and not through the window, which therefore
        // still shows the old data until it reads the matter again.
        theirs.customData.insert(QStringLiteral("property.lot"), QStringLiteral("9"));
        ASSERT_TRUE(theirs.save(original, path(QStringLiteral("Matters"))).has_value());
        const QString renamed = original + QStringLiteral(" Renamed");
        if (row.renamed) {
            ASSERT_TRUE(QDir().rename(original, renamed));
        }
        // What the lookup by matter number will return: the renamed folder in the first row,
        // nothing in the second, and the unchanged folder in the third.
        foundFolder = row.lookupFinds ? std::optional(row.renamed ? renamed : original) : std::nullopt;
        // The three possible answers to a lock request are an error, an optional with the holder,
        // and an empty optional for a lock that was taken. This test uses the first and the last.
        locks->answer = row.writeFails ? MatterLockManager::AcquireResult(tl::make_unexpected(diskFull))
                                       : MatterLockManager::AcquireResult(std::optional<MatterLockManager::LockInfo>());
        locks->calls.clear();

        // The take-over is called directly, without the question that comes before it in the
        // window.
        await(made.takeOverEditing());
        settle();
        const QList<MatterBanner> banners = MatterBanners::tinted(made, clock.now());
        const auto failure = std::find_if(banners.cbegin(), banners.cend(), [](const MatterBanner &banner) {
            return banner.kind == MatterBanner::Kind::takeOverFailed;
        });
        if (row.says.isEmpty()) {
            EXPECT_EQ(failure, banners.cend());
            EXPECT_TRUE(made.isLockHeld());
            EXPECT_FALSE(recordOf(made).isReadOnly());
            // The session and its record must both move to the new folder. If one kept the old
            // path, later saves and locks would go to different places.
            EXPECT_EQ(made.matterFolder(), renamed);
            EXPECT_EQ(recordOf(made).matterFolder(), renamed);
            // The old path is tried first and the found folder second. The order matters in this
            // comparison.
            EXPECT_EQ(locks->calls,
                      (QStringList{QStringLiteral("force ") + original, QStringLiteral("force ") + renamed}));
            // The "9" that carol saved shows that the matter was read again after the lock was
            // taken.
            EXPECT_EQ(recordOf(made).formData().value(QStringLiteral("property.lot")), QStringLiteral("9"));
        } else {
            // The test has to stop here if the banner is missing, because the lines below
            // dereference the iterator.
            ASSERT_NE(failure, banners.cend());
            EXPECT_TRUE(failure->content.message.startsWith(QStringLiteral("Couldn't take over editing — ")));
            EXPECT_TRUE(failure->content.message.contains(row.says)) << failure->content.message.toStdString();
            EXPECT_FALSE(made.isLockHeld());
            EXPECT_TRUE(recordOf(made).isReadOnly());
            // A failed take-over leaves the window on its old path, even where that folder has
            // since been renamed.
            EXPECT_EQ(made.matterFolder(), original);
        }
        (void)made.tearDown();
    }
}

// Another process of this machine takes the lock while the window has given it up: a save on
// command then leaves the matter file as it was.
TEST_F(MatterLockReleaseTest, AColleagueProcessHoldingTheLockKeepsASaveOnCommandOffTheFile)
{
    // This test needs locks that a second process can see on disk, so it takes the application's
    // own lock manager and not the fixture's fake.
    MatterLockManager &realLocks = app->locks();
    MatterSession::Services real = sessionServices();
    auto workspace = std::make_shared<MatterWorkspace>(services());
    // The services are those of the fixture except for the first, the lock manager. They are given
    // by position, so this list must keep to the order in which the struct declares them.
    MatterSession session(workspace,
                          MatterSession::Services{realLocks,
                                                  real.recentMatters,
                                                  real.missedReminders,
                                                  real.reminders,
                                                  real.hub,
                                                  real.configuration,
                                                  real.defaults,
                                                  real.clock,
                                                  real.openWindows,
                                                  real.router,
                                                  real.activeMatterWorkspace,
                                                  real.setActiveMatterWorkspace,
                                                  real.dialogs,
                                                  real.editors,
                                                  real.primer,
                                                  {}},
                          folder, {});
    const QFuture<void> started = session.start();
    while (!started.isFinished()) // the new lock stands after its settle step on the clock
        advance(MatterLockManager::kSettleDelay);
    ASSERT_TRUE(session.isLockHeld());
    // The file's bytes are kept for the comparison at the end. A file that cannot be opened gives
    // an empty array, which the next check rejects, so two failed reads cannot pass as equal.
    const QByteArray before = [&] {
        QFile file(QDir(folder).filePath(MatterMetadata::fileName(QStringLiteral("2025-00060"))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    advance(MatterSession::kInactivityLimit);
    session.checkInactivity();
    ASSERT_TRUE(session.lockReleasedForInactivity());
    // The real release does not follow the fake clock alone, so this waits in real time, up to 30
    // s, until no active lock is left. Only then is the colleague started, so that it does not
    // meet ours.
    EXPECT_TRUE(QTest::qWaitFor([&] { return realLocks.activeLocks().isEmpty(); }, 30'000));

    QProcess colleague;
    // The helper's error output goes to the test's own, while its standard output stays readable
    // for the "held" line.
    colleague.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    colleague.start(BuildTree::buildPath(QStringLiteral(VELLOX_MATTERS_RACE_HELPER)),
                    {QStringLiteral("lock"), path(QStringLiteral("Matters")), folder, QStringLiteral("bob")});
    ASSERT_TRUE(colleague.waitForStarted());
    colleague.write("go\n");
    // Waits for a full line or for the helper to exit. If it dies early the loop ends, and the
    // comparison below fails instead of the test hanging.
    while (!colleague.canReadLine() && colleague.state() == QProcess::Running)
        colleague.waitForReadyRead(30000);
    ASSERT_EQ(QString::fromUtf8(colleague.readLine()).trimmed(), QStringLiteral("held"));

    const QFuture<bool> saved = workspace->saveState().saveNow();
    // Taking the lock may wait on the fake clock, as it did at the start, so the clock is moved on
    // until the save has finished.
    while (!saved.isFinished())
        advance(MatterLockManager::kSettleDelay);
    EXPECT_FALSE(saved.result());
    EXPECT_TRUE(workspace->matter().isReadOnly());
    ASSERT_TRUE(session.lockConflict().has_value());
    EXPECT_EQ(session.lockConflict()->username, QStringLiteral("bob"));
    QFile file(QDir(folder).filePath(MatterMetadata::fileName(QStringLiteral("2025-00060"))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing every byte also catches a rewrite that leaves the values alone but changes
    // anything else in the file.
    EXPECT_EQ(file.readAll(), before);

    // The helper holds its lock until its input is closed; then it is expected to exit by itself.
    colleague.closeWriteChannel();
    EXPECT_TRUE(colleague.waitForFinished(30000));
    await(session.tearDown());
}

} // namespace
