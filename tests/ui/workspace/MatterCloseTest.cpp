/*
 * Tests how an open matter session ends: by a close request, by a save ahead of quitting, or by
 * its teardown. A close request either closes the window, which the fixture counts, or raises an
 * alert when pending edits can't be saved. The teardown comes afterwards, makes a last save where
 * one is due and gives the lock back. The fixture's writer decides whether a save fails and how
 * long it takes, and its lock service records the calls made to it. Results are therefore read
 * from the disk, the alerts, the count of closes and that record. The last test covers a folder
 * renamed while its window is open.
 */
#include "LogCapture.h"
#include "SessionFixture.h"

#include <QFileInfo>

namespace {

// Starts each test with one saved matter and works on it through sessions that have a window of
// their own.
class MatterCloseTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        writeTemplate(QStringLiteral("Plain"), kPlainTemplate);
        folder = writeMatter(matterRecord(QStringLiteral("2025-00060"), QStringLiteral("Plain")));
    }

    MatterSession &ownWindow()
    {
        MatterSession &made = opened(folder, true);
        // Forgets the calls made while opening, so a test can compare the whole record with what
        // closing alone should add.
        locks->calls.clear();
        return made;
    }

    // Changes the model only and leaves the save pending. The value matters when a folder is
    // reopened: it should differ from the one already stored.
    static void edit(MatterSession &session, const QString &value = QStringLiteral("7"))
    {
        session.workspace().matter().updateField(QStringLiteral("property.lot"), value, MutationSource::userInput);
    }

    // Read from the stored record and not from the model, so it proves that a write has really
    // happened.
    QString lotOnDisk() const { return onDisk(folder).customData.value(QStringLiteral("property.lot")); }

    QString folder;
};

// Each row opens a new session on the same folder. A close goes through when nothing is pending or
// the save succeeds; a save that fails or outlasts the deadline leaves the window open behind an
// alert.
TEST_F(MatterCloseTest, EachCloseRequestIsDecidedByWhatIsPending)
{
    const struct
    {
        const char *name;
        bool edited;
        bool failing;
        // Zero for an immediate write. The last row takes one second longer than the close is
        // prepared to wait.
        std::chrono::milliseconds writeDelay;
        bool closed;
        QString alert;
    } cases[] = {
        {"nothing pending", false, false, {}, true, {}},
        {"the save succeeds", true, false, {}, true, {}},
        {"the save fails", true, true, {}, false, QLatin1String(MatterSession::kSaveFailedAlert)},
        {"the save takes too long", true, false, MatterLifecycle::kUpdateSaveDeadline + std::chrono::seconds(1), false,
         QLatin1String(MatterSession::kSaveFailedAlert)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        closes = 0;
        // The writer is set up before the session opens and is edited, so no save of this row can
        // run under the settings of the row before.
        writer.fail = row.failing;
        writer.delay = row.writeDelay;
        MatterSession &made = ownWindow();
        // Alerts pile up over the rows, so each row counts from where it began.
        const qsizetype alertsBefore = dialogs.alerts().size();
        // The row's name serves as the value, so it differs from what earlier rows stored and the
        // check on disk can't pass on an old write.
        if (row.edited)
            edit(made, QString::fromLatin1(row.name));
        made.requestClose();
        made.requestClose(); // a second request while saving starts nothing
        // Runs two seconds past the deadline, which is one second past the slowest write, so a
        // late close or a second alert would still be caught.
        runFor(MatterLifecycle::kUpdateSaveDeadline + std::chrono::seconds(2));
        // Two requests were made, yet a successful close is counted once.
        EXPECT_EQ(closes, row.closed ? 1 : 0);
        if (row.alert.isEmpty()) {
            EXPECT_EQ(dialogs.alerts().size(), alertsBefore);
        } else {
            ASSERT_EQ(dialogs.alerts().size(), alertsBefore + 1);
            EXPECT_EQ(dialogs.alerts().last().identifier, row.alert);
            EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("Couldn't save your latest changes"));
            EXPECT_TRUE(dialogs.answerAlert(1)); // Keep Editing
            EXPECT_EQ(closes, 0);
        }
        if (row.edited && row.closed) {
            EXPECT_EQ(lotOnDisk(), QString::fromLatin1(row.name));
        }
        writer.abandon();
    }
}

// Ended by a signal, a window saves what is pending without asking, for at most the limit: a save
// that fails or outlasts it is logged, and the close that follows closes at once either way.
TEST_F(MatterCloseTest, ASignalSavesWhatIsPendingWithinItsLimitAndClosesWithoutAsking)
{
    // The expected log text below spells this limit out as 3000 ms, so the two must be changed
    // together.
    constexpr std::chrono::milliseconds limit{3000};
    const struct
    {
        const char *name;
        bool failing;
        std::chrono::milliseconds writeDelay;
        bool saved;
        const char *logged; // the ERROR line's end, when not saved
    } cases[] = {
        {"the save succeeds", false, {}, true, nullptr},
        {"the save fails", true, {}, false, ": the save failed"},
        {"the save outlasts the limit", false, limit + std::chrono::seconds(1), false,
         ": the save did not finish within 3000 ms"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        closes = 0;
        writer.fail = row.failing;
        writer.delay = row.writeDelay;
        MatterSession &made = ownWindow();
        const qsizetype alertsBefore = dialogs.alerts().size();
        edit(made, QString::fromLatin1(row.name));
        // Returns a future at once; the save goes on while time is moved forward below.
        QFuture<bool> saving = made.saveBeforeTermination(limit);
        // Ends at 3100 ms, whereas the slow write needs 4000 ms. A future finished by now was
        // therefore ended by the limit and not by the write.
        runFor(limit + std::chrono::milliseconds(100));
        ASSERT_TRUE(saving.isFinished());
        EXPECT_EQ(saving.result(), row.saved);
        // Works in both directions: a saved row must be on disk, and an unsaved one must not have
        // got there.
        EXPECT_EQ(lotOnDisk() == QString::fromLatin1(row.name), row.saved);
        if (row.logged) {
            // Exactly one line is expected, and it names the matter by the last part of its
            // folder's path, not by the whole path.
            EXPECT_EQ(log.count(QStringLiteral("ERROR"),
                                QStringLiteral("Quitting without saving matter ") + QFileInfo(folder).fileName()
                                    + QLatin1String(row.logged)),
                      1);
        }
        // No time is run after this request: the close has to be immediate even where the edit is
        // still unsaved.
        made.requestClose();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(dialogs.alerts().size(), alertsBefore);
        writer.abandon();
    }
}

// Choosing to discard must reach as far as the teardown, which would otherwise save what is
// pending, while the lock is still given back.
TEST_F(MatterCloseTest, DiscardingAfterAFailedSaveClosesWithoutSavingAndStillReleasesTheLock)
{
    writer.fail = true;
    MatterSession &made = ownWindow();
    edit(made);
    made.requestClose();
    runFor(std::chrono::seconds(1));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    // Taken after the failed attempt, so any write the teardown added would show as a difference.
    const int writes = writer.writes;
    EXPECT_TRUE(dialogs.answerAlert(0)); // Discard Changes and Close
    EXPECT_EQ(closes, 1);

    await(made.tearDown());
    EXPECT_EQ(writer.writes, writes); // no final save
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("release ") + folder});
}

// Once the lock is lost a save is no longer possible, so the close skips it and asks straight
// away. Declining leaves the window open and the next request asks again.
TEST_F(MatterCloseTest, EditsStrandedByATakeOverAskBeforeTheyAreDiscarded)
{
    MatterSession &made = ownWindow();
    edit(made);
    // The loss arrives as a notification carrying the folder and the new holder, whose name then
    // appears in the alert.
    hub.postMatterLockLost({{QLatin1String(NotificationHub::kFolderPathKey), folder},
                            {QLatin1String(NotificationHub::kLockInfoKey), QVariant::fromValue(carol(clock.now()))}});
    made.requestClose();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().title, QStringLiteral("Discard unsaved edits?"));
    EXPECT_TRUE(dialogs.alerts().first().message.startsWith(QStringLiteral("carol on mac-2 took over this matter")));
    EXPECT_EQ(writer.writes, 0);         // no save is tried on a read-only matter
    EXPECT_TRUE(dialogs.answerAlert(1)); // Keep Viewing
    EXPECT_EQ(closes, 0);

    made.requestClose();
    EXPECT_TRUE(dialogs.answerAlert(0)); // Discard Changes and Close
    EXPECT_EQ(closes, 1);
    await(made.tearDown());
    EXPECT_EQ(writer.writes, 0);
    // The release is sent even though a colleague has taken the lock over.
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("release ") + folder});
}

// The window may be destroyed while its last save is still running: the work must finish without
// the session, and the models must be freed afterwards.
TEST_F(MatterCloseTest, TheTeardownSavesWhatIsPendingThenReleasesTheLock)
{
    std::vector<QString> order;
    MatterSession::Services services = sessionServices();
    // These hooks replace the fixture's own, so the test sees when the workspace is registered and
    // unregistered as an editor.
    services.editors.add = [&order](MatterWorkspace &) { order.push_back(QStringLiteral("register")); };
    services.editors.remove = [&order](MatterWorkspace &) { order.push_back(QStringLiteral("unregister")); };
    // The local variable hides the fixture's method of the same name, hence the explicit "this".
    auto workspace = std::make_shared<MatterWorkspace>(this->services());
    // Watches the workspace without keeping it alive.
    std::weak_ptr<MatterWorkspace> watched = workspace;
    auto made = std::make_unique<MatterSession>(workspace, services, folder, std::function<void()>());
    // The test gives up its own share; if it kept one, the workspace could not expire at the end.
    workspace.reset();
    await(made->start());
    settle();
    EXPECT_EQ(activeModel.data(), &made->workspace());
    edit(*made);

    const QFuture<void> finished = made->tearDown();
    made.reset(); // the window has gone; the final save and the release go on
    // Checked before the future is awaited: leaving the editors and clearing the active model must
    // not wait for the final save.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("register"), QStringLiteral("unregister")}));
    EXPECT_EQ(activeModel.data(), nullptr);
    await(finished);
    EXPECT_EQ(lotOnDisk(), QStringLiteral("7"));
    EXPECT_EQ(locks->calls.last(), QStringLiteral("release ") + folder);
    // The last owner may let go a little after the future finishes, so the event loop is run until
    // then, for at most 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&watched] { return watched.expired(); }, 30'000)); // then the models go
}

// Saving a changed client surname moves the matter to another folder. The lock, the registry and
// the session must follow, while the main window's route follows only when the main window shows
// the matter.
TEST_F(MatterCloseTest, ARenamedFolderTakesTheLockRegistryAndRouteWithIt)
{
    MatterMetadata metadata = matterRecord(QStringLiteral("2025-00061"), QStringLiteral("Plain"));
    Client client;
    client.givenName = QStringLiteral("Ann");
    client.surname = QStringLiteral("Lee");
    client.fullName = QStringLiteral("Ann Lee");
    metadata.clients = QList<Client>{client};
    const QString oldFolder = writeMatter(metadata);

    // The passes build on each other: the main window takes the surname from Lee to Lowe, then an
    // own window takes it from Lowe to Moss.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own window" : "main window");
        // The second pass begins at the folder the first one ended in, as the original folder has
        // been renamed by then.
        const QString from = sessions.empty() ? oldFolder : sessions.back()->matterFolder();
        // The route points at the old folder in both passes, so the own-window pass can show that
        // it is left alone.
        router.openWorkspace(from);
        registry.windowOpened(QStringLiteral("2025-00061"));
        registry.windowShowsFolder(QStringLiteral("2025-00061"), from);
        MatterSession &made = opened(from, own);
        locks->calls.clear();
        const QString surname = own ? QStringLiteral("Moss") : QStringLiteral("Lowe");
        made.workspace().matter().updateField(QStringLiteral("client1.surname"), surname, MutationSource::userInput);
        EXPECT_TRUE(await(made.workspace().saveState().saveNow()));
        // Lets the news of the move reach the lock, the registry and the route before they are
        // looked at.
        settle();

        const QString to = made.workspace().matter().matterFolder();
        // Nothing below would mean anything had the folder not moved, so the test stops if it
        // didn't.
        ASSERT_NE(to, from);
        EXPECT_EQ(made.matterFolder(), to);
        EXPECT_EQ(locks->calls, QStringList{QStringLiteral("move ") + from + QLatin1Char(' ') + to});
        if (own) {
            EXPECT_EQ(registry.matterNumberShowingFolder(to), std::optional(QStringLiteral("2025-00061")));
            EXPECT_EQ(router.workspace()->folder, from); // the main window's route is not this window's
        } else {
            EXPECT_EQ(router.workspace()->folder, to);
        }

        // Closing releases the lock where the folder is now.
        await(made.tearDown());
        EXPECT_EQ(locks->calls.last(), QStringLiteral("release ") + to);
        // Takes the window out of the registry so the next pass registers the same matter number
        // afresh.
        registry.windowClosed(QStringLiteral("2025-00061"));
    }
}

} // namespace
