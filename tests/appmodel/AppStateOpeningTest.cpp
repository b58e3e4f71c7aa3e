/*
 * Checks how requests to open a matter, edit its details, generate documents or create a matter
 * end in a workspace, a sheet, a forwarded window or an error message. Requests enter through
 * AppState or through the inbox, and lookups draw on the fake index first and the fake disk
 * second. Results are read from the router, the window registry and the fixture's counters.
 * Lookups finish asynchronously, so tests that depend on one call settle() before checking, while
 * checks made without it show what happens synchronously.
 */
#include "AppStateFixture.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

using Sheet = AppRouter::Sheet;

class AppStateOpeningTest : public AppStateFixture
{
protected:
    // Creates the folder on disk as well as naming it, for tests in which the path must exist or
    // be the target of a link.
    QString folder(const QString &name) const
    {
        const QString made = path(name);
        QDir().mkpath(made);
        return made;
    }
};

TEST_F(AppStateOpeningTest, AMatterWithItsOwnWindowIsBroughtForwardWithoutTheIndex)
{
    start();
    windows.windowOpened(QStringLiteral("2024-001"));
    // Forgets the calls made by start-up, so that the final check sees just those caused by
    // openMatter.
    services.calls.clear();

    state().openMatter(QStringLiteral("2024-001"), MatterSection::invoices);

    EXPECT_EQ(openedWindows, QStringList{QStringLiteral("2024-001")});
    // openMatterWindow carries nothing but the number, so the wanted section waits in the registry
    // until the window collects it.
    EXPECT_EQ(windows.consumePendingSection(QStringLiteral("2024-001")), MatterSection::invoices);
    EXPECT_FALSE(router().workspace());
    EXPECT_EQ(activations, 1);
    settle();
    // Checked after settling, so a lookup started in the background would be noticed too.
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(AppStateOpeningTest, ANumberResolvesToOneFolderOrEndsInItsMessage)
{
    const LogCapture log;
    // Number 1 is indexed once, 2 is indexed under two folders, 3 is found on disk alone and 4 is
    // nowhere, which gives one row for each outcome below.
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("1"), path(QStringLiteral("a/1 Smith"))),
                        FakeAppStateServices::matter(QStringLiteral("2"), path(QStringLiteral("a/2 Jones"))),
                        FakeAppStateServices::matter(QStringLiteral("2"), path(QStringLiteral("b/2 Jones")))};
    services.onDisk = {{QStringLiteral("3"), path(QStringLiteral("Finalised/3 Brown"))}};
    start();
    const struct
    {
        const char *number;
        std::optional<QString> folder;
        std::optional<QString> error;
    } cases[] = {
        {"1", path(QStringLiteral("a/1 Smith")), std::nullopt},
        {"2", std::nullopt,
         QStringLiteral("More than one local folder uses matter number 2. Resolve the duplicate in Files before "
                        "opening it.")},
        {"3", path(QStringLiteral("Finalised/3 Brown")), std::nullopt},
        {"4", std::nullopt,
         QStringLiteral("No local folder for matter 4. It may exist only in Notion, or the matters root may be out "
                        "of date.")},
    };
    for (const auto &row : cases) {
        // Both results are cleared so that a row cannot pass on what the previous one left behind.
        router().setWorkspace(std::nullopt);
        router().setMatterOpenError(std::nullopt);
        const QString number = QString::fromLatin1(row.number);
        state().openMatter(number);
        settle();
        // A missing workspace becomes nullopt, so one comparison covers the rows that open a
        // folder and those that end in an error.
        EXPECT_EQ(router().workspace() ? std::optional(router().workspace()->folder) : std::nullopt, row.folder)
            << row.number;
        EXPECT_EQ(router().matterOpenError(), row.error) << row.number;
    }
    // One activation for each of the four rows: the application comes forward even when the number
    // ends in an error.
    EXPECT_EQ(activations, 4);
    EXPECT_TRUE(log.contains(QStringLiteral("AppState.openMatter(byNumber:) called for: 4")));
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Opening matter 3 at ") + path(QStringLiteral("Finalised/3 Brown"))),
              1);
    // Number 2 has a folder, in fact two, so the warning is checked for number 4, which neither
    // the index nor the disk knows.
    EXPECT_EQ(log.count(QStringLiteral("WARNING"), QStringLiteral("Could not find matter folder for number: 4")), 1);
    EXPECT_FALSE(services.calls.contains(QStringLiteral("resolveMatter 2"))); // the index decided
}

TEST_F(AppStateOpeningTest, AFolderWhoseMatterWindowIsOpenBringsThatWindowForwardHoweverItIsReached)
{
    const QString real = folder(QStringLiteral("Matters/2024-001 Smith"));
    // The index holds the real path, so the matter is recognised only if the link is resolved
    // before comparing.
    QFile::link(real, path(QStringLiteral("Shortcut")));
    const QString unindexed = folder(QStringLiteral("Matters/2024-002 Lee"));
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("2024-001"), real)};
    start();
    windows.windowOpened(QStringLiteral("2024-001"));
    windows.windowOpened(QStringLiteral("2024-002"));
    // This matter is not in the index, so the folder its window reported is what ties the path to
    // number 2024-002.
    windows.windowShowsFolder(QStringLiteral("2024-002"), unindexed);

    state().openMatterFolder(path(QStringLiteral("Shortcut")), MatterSection::details); // through a link
    state().openMatterFolder(unindexed + QStringLiteral("/"));                          // not indexed yet
    state().openMatterFolder(folder(QStringLiteral("Matters/2024-003 Other")));         // no window: main window

    // The third request is absent here: 2024-003 has no window, so it goes to the router's
    // workspace instead.
    EXPECT_EQ(openedWindows, QStringList({QStringLiteral("2024-001"), QStringLiteral("2024-002")}));
    EXPECT_EQ(windows.consumePendingSection(QStringLiteral("2024-001")), MatterSection::details);
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("Matters/2024-003 Other")));
}

TEST_F(AppStateOpeningTest, AnIndexedFolderThatIsGoneIsLookedUpByNumberBeforeTheLoadSaysItMoved)
{
    const QString renamed = folder(QStringLiteral("Matters/2024-001 Cole"));
    services.indexed = {
        FakeAppStateServices::matter(QStringLiteral("2024-001"), path(QStringLiteral("Matters/2024-001 Smith"))),
        FakeAppStateServices::matter(QStringLiteral("2024-002"), path(QStringLiteral("Matters/2024-002 Lee")))};
    // Both indexed paths are out of date, but the disk lookup knows a new place for 2024-001
    // alone. The first request therefore follows the rename and the second has nothing better than
    // its old path.
    services.onDisk = {{QStringLiteral("2024-001"), renamed}};
    // Makes certain that neither indexed folder exists, which is the condition that sends
    // openMatterFolder to the lookup by number.
    for (const char *gone : {"Matters/2024-001 Smith", "Matters/2024-002 Lee"})
        QDir(path(QString::fromLatin1(gone))).removeRecursively();
    start();

    state().openMatterFolder(path(QStringLiteral("Matters/2024-001 Smith")), MatterSection::details);
    settle();
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, renamed);
    // The section asked for must survive the detour through the lookup.
    EXPECT_EQ(router().workspace()->pendingSection, MatterSection::details);

    // Not found again: the load of the old path tells the user it moved.
    router().setWorkspace(std::nullopt);
    state().openMatterFolder(path(QStringLiteral("Matters/2024-002 Lee")));
    settle();
    // Shows that the old path is used after a failed lookup, not in place of one.
    EXPECT_TRUE(services.calls.contains(QStringLiteral("resolveMatter 2024-002")));
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("Matters/2024-002 Lee")));
}

TEST_F(AppStateOpeningTest, WithoutAFolderTheUserIsAskedForOneInTheMattersRootAndTheAnswerGoesOn)
{
    services.mattersRoot = path(QStringLiteral("Matters"));
    start();
    state().openMatterFolder(std::nullopt);
    // Asked before the first panel is answered, so two panels are outstanding at once and must be
    // answered in turn.
    state().editMatterDetails(std::nullopt);
    ASSERT_EQ(dialogs.filePanels().size(), 2);
    const QList<std::pair<QString, QString>> asked = {
        {QStringLiteral("Select matter folder to open"), QStringLiteral("Open Matter")},
        {QStringLiteral("Select matter folder to edit"), QStringLiteral("Edit Details")},
    };
    for (qsizetype index = 0; index < asked.size(); ++index) {
        const FilePanelRequest &request = dialogs.filePanels().at(index);
        EXPECT_EQ(request.mode, FilePanelRequest::Mode::openFolder);
        EXPECT_EQ(request.message, asked.at(index).first);
        EXPECT_EQ(request.prompt, asked.at(index).second);
        // Both panels start in the matters root, which was set before start().
        EXPECT_EQ(request.startFolder, path(QStringLiteral("Matters")));
    }
    // Cancelled: nothing happens.
    EXPECT_TRUE(dialogs.answerFilePanel({}));
    // An empty list of files stands for a cancelled panel; this one answers the second request.
    EXPECT_TRUE(dialogs.answerFilePanel({}));
    settle();
    EXPECT_FALSE(router().workspace());
    EXPECT_FALSE(router().presentedSheet());

    // Nothing happens before the answer; the chosen folder continues where the request left off.
    const QString chosen = folder(QStringLiteral("Chosen"));
    state().editMatterDetails(std::nullopt);
    EXPECT_FALSE(router().presentedSheet());
    EXPECT_TRUE(dialogs.answerFilePanel({chosen}));
    // Checked without settling: answering the panel continues the request within the same call.
    EXPECT_EQ(router().presentedSheet(), Sheet::editMatterDetails(chosen));

    // A pre-answered panel answers from the event loop, keeping the section asked for.
    dialogs.setNextFileAnswer({chosen});
    state().openMatterFolder(std::nullopt, MatterSection::estate);
    // Although the answer is already known, the caller gets control back before the workspace
    // changes.
    EXPECT_FALSE(router().workspace());
    settle();
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, chosen);
    EXPECT_EQ(router().workspace()->pendingSection, MatterSection::estate);
    // Four panels were asked for, but the pre-answered one is not added to the list: two
    // cancelled, one answered by hand.
    EXPECT_EQ(dialogs.filePanels().size(), 3);
}

TEST_F(AppStateOpeningTest, GeneratingDocumentsWithoutAFolderPicksAMatterFirst)
{
    start();
    state().generateDocuments(std::nullopt);
    ASSERT_TRUE(router().presentedSheet());
    // The sheet holds the picker's texts and an id; the function to run on a choice is kept by the
    // router under that id.
    const Sheet picker = *router().presentedSheet();
    EXPECT_EQ(picker.picker().title, QStringLiteral("Generate Documents"));
    EXPECT_EQ(picker.picker().prompt, QStringLiteral("Choose a matter to generate documents for."));

    // take() removes the callback while returning it, so a choice can be acted on once and the
    // table is empty afterwards.
    const AppRouter::PickerCallback chosen = router().matterPickerCallbacks().take(picker.picker().id);
    // Runs the request again from where it stopped, now with a folder, which replaces the picker
    // by the new document sheet.
    chosen(QStringLiteral("/m/5"));
    EXPECT_EQ(router().presentedSheet(), Sheet::newDocument(QStringLiteral("/m/5")));
    EXPECT_TRUE(router().matterPickerCallbacks().isEmpty());
}

TEST_F(AppStateOpeningTest, NewMatterTakesTheMattersRootWhenNoParentIsGiven)
{
    start();
    state().presentNewMatter(std::nullopt, std::nullopt);
    // With no matters root to fall back on, the parent stays unset rather than blocking the sheet.
    EXPECT_EQ(router().presentedSheet(), Sheet::newMatter(std::nullopt, std::nullopt));

    // Changed after start(), so the root has to be read when the sheet is presented and not
    // remembered from start-up.
    services.mattersRoot = QStringLiteral("/Matters");
    state().presentNewMatter(std::nullopt, QStringLiteral("estate"));
    EXPECT_EQ(router().presentedSheet(), Sheet::newMatter(QStringLiteral("/Matters"), QStringLiteral("estate")));
}

TEST_F(AppStateOpeningTest, HeldIntakeFilesGoOnlyToTheirFolderAndOnlyOnce)
{
    start();
    const QString matter = folder(QStringLiteral("m"));
    const QStringList files{path(QStringLiteral("scan.pdf"))};
    state().pendingIntakeFiles = AppState::PendingIntakeFiles{.folder = matter, .files = files};
    // Asking for the wrong folder returns nothing and also discards the held files, which is why
    // the right folder gets nothing on the next line.
    EXPECT_FALSE(state().takePendingIntakeFiles(folder(QStringLiteral("other"))));
    EXPECT_FALSE(state().takePendingIntakeFiles(matter));

    // Held again, because the earlier mismatch emptied the slot.
    state().pendingIntakeFiles = AppState::PendingIntakeFiles{.folder = matter, .files = files};
    // The path is written differently but names the same folder, so the comparison must not be one
    // of plain text.
    EXPECT_EQ(state().takePendingIntakeFiles(matter + QStringLiteral("/.")), files);
    EXPECT_FALSE(state().takePendingIntakeFiles(matter));
}

// ---- The request inbox ----

class VelloxIntentInboxTest : public AppStateOpeningTest
{ };

TEST_F(VelloxIntentInboxTest, OnlyTheLatestRequestIsCarriedOutAndOnlyWhenReady)
{
    // Keeps the state from being ready, so that both requests below have to wait in the inbox.
    services.onboardingDone = false;
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("1"), path(QStringLiteral("one"))),
                        FakeAppStateServices::matter(QStringLiteral("2"), path(QStringLiteral("two")))};
    start();
    inbox.enqueue(VelloxIntentRoute::openMatter(QStringLiteral("1")));
    // The inbox has a single slot: matter 2 takes the place of matter 1, which is never opened.
    inbox.enqueue(VelloxIntentRoute::openMatter(QStringLiteral("2")));
    // Taking while not ready yields nothing and leaves the request where it is, as the next check
    // confirms.
    EXPECT_FALSE(inbox.takePending(false));
    ASSERT_TRUE(inbox.pending());

    // Finishing onboarding carries out the waiting request at once. Matter 2 is in the index, so
    // the workspace is there without settling.
    state().onboardingCompleted();
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("two")));
    // The request left the slot when it was carried out, so being ready now finds nothing to
    // repeat.
    EXPECT_FALSE(inbox.takePending(true));
}

TEST_F(VelloxIntentInboxTest, EnqueueingOpensAClosedMainWindowAndActivatesWithoutDispatching)
{
    start();
    // Enqueueing asks whether the main window is open and opens it just when it is not.
    mainWindowOpen = false;
    inbox.enqueue(VelloxIntentRoute::newMatter(QStringLiteral("conveyancing")));
    EXPECT_EQ(dashboardOpens, 1);
    EXPECT_EQ(activations, 1);
    // The state is ready here, yet the new matter sheet does not appear: enqueueing stores the
    // request and leaves dispatching to a separate step.
    EXPECT_FALSE(router().presentedSheet());

    mainWindowOpen = true;
    VelloxIntentInbox *target = &inbox;
    // submit() may be called off the main thread. Waiting for the job covers the call itself, not
    // the arrival of the request, which is queued for the main thread.
    QtConcurrent::run([target] {
        target->submit(VelloxIntentRoute::newDocument(QStringLiteral("7")));
    }).waitForFinished(); // from a background entry point
    // The event loop has not run yet, so the slot still holds the new matter request from above.
    EXPECT_FALSE(inbox.pending()->route == VelloxIntentRoute::newDocument(QStringLiteral("7")));
    settle();
    // The window was open this time, so the count stays at one while the activations rise to two.
    EXPECT_EQ(dashboardOpens, 1);
    EXPECT_EQ(activations, 2);
    ASSERT_TRUE(inbox.pending());
    EXPECT_EQ(inbox.pending()->route, VelloxIntentRoute::newDocument(QStringLiteral("7")));
}

TEST_F(VelloxIntentInboxTest, EachRouteIsCarriedOutOnTheApplicationState)
{
    services.mattersRoot = QStringLiteral("/Matters");
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("1"), path(QStringLiteral("one"))),
                        FakeAppStateServices::matter(QStringLiteral("2"), path(QStringLiteral("a/two"))),
                        FakeAppStateServices::matter(QStringLiteral("2"), path(QStringLiteral("b/two")))};
    services.onDisk = {{QStringLiteral("3"), path(QStringLiteral("disk/three"))}};
    start();
    // A new matter request takes the matters root as its parent. The document requests run through
    // the same outcomes as opening by number: 1 from the index, 2 refused as a duplicate, 3 from
    // the disk, 4 not found.
    const struct
    {
        VelloxIntentRoute route;
        std::optional<Sheet> sheet;
        std::optional<QString> error;
    } cases[] = {
        {VelloxIntentRoute::newMatter(std::nullopt), Sheet::newMatter(QStringLiteral("/Matters"), std::nullopt),
         std::nullopt},
        {VelloxIntentRoute::newDocument(QStringLiteral("1")), Sheet::newDocument(path(QStringLiteral("one"))),
         std::nullopt},
        // A number two folders share is refused, as when the matter is opened.
        {VelloxIntentRoute::newDocument(QStringLiteral("2")), std::nullopt,
         AppState::duplicateMatterMessage(QStringLiteral("2"))},
        {VelloxIntentRoute::newDocument(QStringLiteral("3")), Sheet::newDocument(path(QStringLiteral("disk/three"))),
         std::nullopt},
        {VelloxIntentRoute::newDocument(QStringLiteral("4")), std::nullopt,
         QStringLiteral("No local folder for matter 4. It may exist only in Notion, or the matters root may be out "
                        "of date.")},
    };
    for (const auto &row : cases) {
        // The sheet and error are cleared for each row, since a row that expects none would
        // otherwise see the one before.
        router().setPresentedSheet(std::nullopt);
        router().setMatterOpenError(std::nullopt);
        // Dispatches directly, without the slot or the readiness check, so the rows test the
        // routes alone.
        inbox.dispatch(row.route, state());
        settle();
        EXPECT_EQ(router().presentedSheet(), row.sheet) << row.route.matterNumber().toStdString();
        EXPECT_EQ(router().matterOpenError(), row.error) << row.route.matterNumber().toStdString();
    }
}

} // namespace
