/*
 * These tests start the screening action on a matter and follow it to its outcome: the pending
 * run, the feedback text and the log. The fixture's fake stands in for the lists and the engine;
 * it notes the names searched and can be told to fail or to hold a search open. The last test
 * leaves the fake aside and points the configured list address at a local folder. Since the fake
 * is shared by the cases of a test, loops reset what they read from it.
 */
#include "LogCapture.h"
#include "ScreeningFixture.h"

#include <QSignalSpy>
#include <QUrl>

namespace {

// The client names are used if at least one is left after trimming; otherwise the names come from
// the form. The searches and the parties of the pending run must then match in both content and
// order.
TEST_F(ScreeningTest, TheNamesAreTheClientsElseTheFormsWithoutBlanksOrRepeats)
{
    const struct
    {
        const char *name;
        QStringList clients;
        // A hash has no order of its own, so "Al" before "Jo" in the last case must come from the
        // order in which the keys are looked up. The key client11 lies beyond the ten and is
        // ignored.
        QHash<QString, QString> form;
        QStringList searched;
    } cases[] = {
        {"blank clients fall back to the form",
         {QStringLiteral("  "), QStringLiteral("\t")},
         {{QStringLiteral("client2.full_name"), QStringLiteral(" Bo Lee ")}},
         {QStringLiteral("Bo Lee")}},
        {"one named client hides the form",
         {QStringLiteral("Ann Lee"), QString()},
         {{QStringLiteral("client2.full_name"), QStringLiteral("Bo Lee")}},
         {QStringLiteral("Ann Lee")}},
        {"repeats go after trimming, letter case counts",
         {QStringLiteral(" Ann Lee"), QStringLiteral("Ann Lee\t"), QStringLiteral("ann lee")},
         {},
         {QStringLiteral("Ann Lee"), QStringLiteral("ann lee")}},
        {"the form's ten keys in order",
         {},
         {{QStringLiteral("client10.full_name"), QStringLiteral("Jo")},
          {QStringLiteral("client1.full_name"), QStringLiteral("Al")},
          {QStringLiteral("client11.full_name"), QStringLiteral("Ky")}},
         {QStringLiteral("Al"), QStringLiteral("Jo")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MatterWorkspace &model = screened(purchase(c.clients, c.form));
        // Names searched in the case before would otherwise still be in the list.
        fake.searched.clear();
        run(model, MatterAction::runScreening);
        EXPECT_EQ(fake.searched, c.searched);
        // Must hold before the loop below reads through the optional.
        ASSERT_TRUE(model.screening().pendingScreening().has_value());
        QStringList parties;
        for (const PartyScreeningResult &party : model.screening().pendingScreening()->parties)
            parties.append(party.partyName);
        EXPECT_EQ(parties, c.searched);
    }
}

// The one name sits under client11, a key that is not read, so the matter counts as having no
// client. The count of zero shows that the names are checked before any list service is made.
TEST_F(ScreeningTest, WithoutANameNoListIsLoaded)
{
    MatterWorkspace &model = screened(purchase({}, {{QStringLiteral("client11.full_name"), QStringLiteral("Ky")}}));
    run(model, MatterAction::runScreening);
    EXPECT_EQ(feedback(model), QStringLiteral("No clients to screen — add a client name first"));
    EXPECT_EQ(fake.dataServicesMade, 0);
    EXPECT_FALSE(model.screening().pendingScreening().has_value());
}

TEST_F(ScreeningTest, ARunKeepsWhatTheListsSayAndASecondReplacesIt)
{
    // The PEP list gets a date and a checksum of its own, so a run that mixed up the two lists
    // would fail the checks below.
    ScreeningDatasets lists = FakeScreening::listsOf(QStringLiteral("2025-06-30T00:00:00Z"));
    lists.pep.lastUpdated = QStringLiteral("2025-06-01T00:00:00Z");
    lists.pepSHA256 = QStringLiteral("cd34");
    lists.fromCache = true;
    lists.staleness = ScreeningStaleness::stale(20);
    fake.datasets = lists;
    // The fake returns this result for Ann Lee, and the run has to keep it unchanged.
    fake.hits.insert(QStringLiteral("Ann Lee"), FakeScreening::party(QStringLiteral("Ann Lee"), 1, 0));
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    LogCapture log;
    run(model, MatterAction::runScreening);
    ASSERT_TRUE(model.screening().pendingScreening().has_value());
    // A copy, since the second run replaces the pending one and its id is compared with this one.
    const ScreeningRun first = *model.screening().pendingScreening();
    EXPECT_EQ(first.checkedAt, clock.now());
    EXPECT_EQ(first.parties, QList<PartyScreeningResult>{fake.hits.value(QStringLiteral("Ann Lee"))});
    EXPECT_EQ(first.staleness, ScreeningStaleness::stale(20));
    EXPECT_TRUE(first.fromCache);
    EXPECT_EQ(first.sanctionsDataDate, QStringLiteral("2025-06-30T00:00:00Z"));
    EXPECT_EQ(first.pepDataDate, QStringLiteral("2025-06-01T00:00:00Z"));
    EXPECT_EQ(first.sanctionsSHA256, QStringLiteral("ab12"));
    EXPECT_EQ(first.pepSHA256, QStringLiteral("cd34"));
    // A run that succeeds shows no message; its result is the pending run itself.
    EXPECT_EQ(feedback(model), QString());
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"), QStringLiteral("Screening run complete for 2025-00001: 1 parties screened")),
        1);

    // The second run makes its own data service and engine, hence two of each, and gets a new id
    // although names and lists are the same.
    run(model, MatterAction::runScreening);
    EXPECT_NE(model.screening().pendingScreening()->id, first.id);
    EXPECT_EQ(fake.dataServicesMade, 2);
    EXPECT_EQ(fake.enginesMade, 2);
}

// Each case first completes a good run, then makes the fake fail at one stage and runs again. The
// id of the pending run must still be that of the good one.
TEST_F(ScreeningTest, AFailedRunSaysWhyAndLeavesThePendingRun)
{
    const struct
    {
        const char *name;
        std::function<void(FakeScreening &)> fail;
        // Shown and logged text are given apart because they differ for a failure of the "other"
        // kind: the person reads "Screening failed: out of memory", while the log line has its own
        // prefix and adds just "out of memory".
        const char *message;
        const char *logged;
    } cases[] = {
        {"lists unavailable",
         [](FakeScreening &f) {
             f.datasets = tl::unexpected(ScreeningFailure::of(ScreeningError::sha256Mismatch(QStringLiteral("pep"))));
         },
         "The downloaded pep dataset failed its integrity check (SHA-256 mismatch).",
         "The downloaded pep dataset failed its integrity check (SHA-256 mismatch)."},
        {"a transfer failure",
         [](FakeScreening &f) {
             f.datasets = tl::unexpected(ScreeningFailure::transfer(QStringLiteral("The request timed out.")));
         },
         "The request timed out.", "The request timed out."},
        {"the engine",
         [](FakeScreening &f) { f.engineFailure = ScreeningFailure::of(ScreeningError::engineResourcesMissing()); },
         "The screening engine resources are missing from the app bundle.",
         "The screening engine resources are missing from the app bundle."},
        {"a search",
         [](FakeScreening &f) { f.searchFailure = ScreeningFailure::other(QStringLiteral("out of memory")); },
         "Screening failed: out of memory", "out of memory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake removes the failure set by the case before, which would otherwise spoil the
        // good run that has to come first.
        fake = FakeScreening();
        MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee"), QStringLiteral("Bo Lee")}));
        run(model, MatterAction::runScreening);
        const QUuid pending = model.screening().pendingScreening()->id;
        // Set after the good run, so that it affects the second run alone.
        c.fail(fake);
        // The capture starts here so that the count covers the failing run.
        LogCapture log;
        run(model, MatterAction::runScreening);
        EXPECT_EQ(feedback(model), QString::fromUtf8(c.message));
        EXPECT_EQ(model.screening().pendingScreening()->id, pending);
        EXPECT_EQ(log.count(QStringLiteral("ERROR"),
                            QStringLiteral("Screening failed for 2025-00001: ") + QString::fromUtf8(c.logged)),
                  1);
    }
}

// The cancel falls in the middle of the first of two searches. Nothing may be left of the run: no
// pending result, no message and no log line that mentions screening.
TEST_F(ScreeningTest, ACancelledRunLeavesNoTrace)
{
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee"), QStringLiteral("Bo Lee")}));
    // The fake now keeps each search open as a promise in held, which the test finishes itself.
    fake.holdSearches = true;
    LogCapture log;
    const QFuture<void> running = model.actions().executeAction(MatterAction::runScreening);
    // Cancelling before the search has begun would test another path, so the test waits until the
    // fake holds exactly one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.held.size() == 1; }, 30000));
    model.actions().cancelCurrentAction();
    // The answer arrives after the cancel and must be thrown away. Finishing the promise also lets
    // the waiting run come to its end.
    fake.held.first()->addResult(FakeScreening::party(QStringLiteral("Ann Lee"), 0, 0));
    fake.held.first()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isFinished(); }, 30000));
    settle();
    // Bo Lee was next in line, and his search must not start once the run is cancelled.
    EXPECT_EQ(fake.searched, QStringList{QStringLiteral("Ann Lee")});
    EXPECT_FALSE(model.screening().pendingScreening().has_value());
    EXPECT_EQ(feedback(model), QString());
    EXPECT_EQ(log.lines().filter(QStringLiteral("Screening")), QStringList());
}

TEST_F(ScreeningTest, UntilTheListsCanBeFetchedARunSaysTheyAreUnavailable)
{
    // The practice's lists are not published yet (and a test never reaches the built-in address).
    app->configuration().setScreeningDataBaseURL(QUrl::fromLocalFile(path(QStringLiteral("Lists"))).toString());
    // The workspace is loaded without the screened() helper that the other tests use.
    MatterWorkspace &model =
        loadedWorkspace(writeMatter(purchase({QStringLiteral("Ann Lee")}), QStringLiteral("Plain")));
    model.actions().setDesktop(desk.desktop());
    model.lifecycle().setReadOnly(true); // screening needs no lock
    run(model, MatterAction::runScreening);
    // A list file missing from the local folder is reported like a missing web page, with the file
    // address in the message. The text is printed on failure because only a part of it is
    // compared.
    EXPECT_TRUE(feedback(model).contains(QStringLiteral("HTTP 404 for file://"))) << feedback(model).toStdString();
    EXPECT_FALSE(model.screening().pendingScreening().has_value());
}

} // namespace
