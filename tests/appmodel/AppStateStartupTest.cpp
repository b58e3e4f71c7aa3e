/*
 * Checks the order of start-up: terms, Python environment, onboarding, then the template load, the
 * index and the work that follows it. The fake services record their calls in sequence and the log
 * shows the decisions, so the tests compare both with the sheets on the router. External requests
 * wait in the inbox until onboarding is done and no start-up sheet is in the way. Where one
 * start-up sheet follows another, the fake clock must be advanced by 300 ms before the next
 * appears.
 */
#include "AppStateFixture.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Sheet = AppRouter::Sheet;

class AppStateStartupTest : public AppStateFixture
{
protected:
    // The index of the first log line ending with `message`, or -1.
    static int lineOf(const LogCapture &log, const QString &message)
    {
        const QStringList lines = log.lines();
        for (int i = 0; i < lines.size(); ++i) {
            // The separator is matched too, so a longer message that merely ends in the same words
            // is not taken for this one.
            if (lines.at(i).endsWith(QStringLiteral(" - ") + message))
                return i;
        }
        return -1;
    }
};

TEST_F(AppStateStartupTest, AnOrdinaryLaunchIsReadyForRequestsBeforeTheTemplatesAreLoaded)
{
    const LogCapture log;
    // Stops start-up inside the template load, so the checks up to finishTemplateLoad() describe
    // what is ready before it ends.
    services.holdTemplateLoad = true;
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("2024-001"), path(QStringLiteral("m1")))};
    inbox.enqueue(VelloxIntentRoute::openMatter(QStringLiteral("2024-001"))); // the URL that launched us

    start();

    EXPECT_FALSE(router().presentedSheet());
    EXPECT_TRUE(state().externalNavigationReady());
    EXPECT_TRUE(state().hasAcceptedTerms());
    EXPECT_TRUE(state().isPythonReady());
    EXPECT_EQ(services.calls, QStringList({QStringLiteral("prewarm"), QStringLiteral("loadTemplates")}));
    ASSERT_TRUE(router().workspace()); // the waiting request, carried out once
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("m1")));
    EXPECT_FALSE(inbox.pending());
    // The message about skipped validation must not be there yet, as it belongs after the load.
    EXPECT_EQ(lineOf(log, QStringLiteral("Startup validation skipped (disabled in preferences)")), -1);

    services.finishTemplateLoad();
    settle();

    // No matters root: no sweep and no dashboard refresh.
    EXPECT_EQ(services.calls,
              QStringList({QStringLiteral("prewarm"), QStringLiteral("loadTemplates"), QStringLiteral("shortcuts"),
                           QStringLiteral("buildIndex")}));
    const int terms = lineOf(log, QStringLiteral("Terms previously accepted"));
    const int python = lineOf(log, QStringLiteral("Python environment is ready"));
    const int onboarding = lineOf(log, QStringLiteral("Onboarding already completed, skipping"));
    const int skipped = lineOf(log, QStringLiteral("Startup validation skipped (disabled in preferences)"));
    // A missing line gives -1 and would satisfy the first comparison below. With this line known
    // to be present, the rising chain proves that the others are too.
    EXPECT_GE(terms, 0);
    EXPECT_LT(terms, python);
    EXPECT_LT(python, onboarding);
    EXPECT_LT(onboarding, skipped);
}

TEST_F(AppStateStartupTest, WithAMattersRootTheSweepAndTheDashboardRefreshFollowTheIndex)
{
    services.mattersRoot = path(QStringLiteral("Matters"));
    start();
    // Start-up has already run within start(); a further call must still hand back a future that
    // finishes.
    const QFuture<void> again = state().continueStartup();
    settle();
    EXPECT_TRUE(again.isFinished());

    const QStringList expected{
        QStringLiteral("loadTemplates"), QStringLiteral("shortcuts"),
        QStringLiteral("buildIndex"),    QStringLiteral("sweep ") + path(QStringLiteral("Matters")),
        QStringLiteral("todayCard"),     QStringLiteral("deadlineWatch")};
    // The first recorded call is left out and the six after it are compared in order: the sweep
    // and both dashboard steps come after the index.
    EXPECT_EQ(services.calls.mid(1, 6), expected);
}

TEST_F(AppStateStartupTest, WithValidationOnTheRunReplacesThePlainLoad)
{
    const LogCapture log;
    services.validateOnStartup = true;
    start();
    // The number is the count of templates handed to validation, which is zero because none were
    // set up.
    EXPECT_TRUE(services.calls.contains(QStringLiteral("validate 0")));
    // One load in all, so validation does not come on top of the plain load.
    EXPECT_EQ(services.calls.count(QStringLiteral("loadTemplates")), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Startup validation skipped (disabled in preferences)")),
              0);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Starting template validation...")), 1);
}

TEST_F(AppStateStartupTest, AFirstLaunchWalksTheStartupSheetsAndTakesRequestsOnlyAfterOnboarding)
{
    const LogCapture log;
    services.termsAccepted = false;
    services.pythonReady = false;
    services.onboardingDone = false;
    services.indexed = {FakeAppStateServices::matter(QStringLiteral("9"), path(QStringLiteral("m9")))};
    start();
    EXPECT_EQ(router().presentedSheet(), Sheet::termsAcceptance());
    // Until the terms are accepted no service work is started.
    EXPECT_TRUE(services.calls.isEmpty());

    inbox.enqueue(VelloxIntentRoute::openMatter(QStringLiteral("9")));
    state().termsAccepted();
    // The terms sheet goes away first and start-up pauses before moving on. At 299 ms nothing has
    // loaded; the last millisecond completes the 300.
    EXPECT_FALSE(router().presentedSheet());
    advance(299ms);
    EXPECT_FALSE(services.calls.contains(QStringLiteral("loadTemplates")));
    advance(1ms);

    // The setup sheet is shown while the rest of start-up goes on.
    EXPECT_EQ(router().presentedSheet(), Sheet::pythonSetup());
    EXPECT_TRUE(services.calls.contains(QStringLiteral("buildIndex")));
    // Prewarming is left out while Python is not ready, here and to the end of this launch.
    EXPECT_FALSE(services.calls.contains(QStringLiteral("prewarm")));
    router().openWorkspace(path(QStringLiteral("m9")));
    // The router refuses a workspace while a start-up sheet is up, even for a direct call.
    EXPECT_FALSE(router().workspace());

    // The fake still reports Python as not ready. That is recorded, but it does not keep
    // onboarding from following.
    state().pythonSetupCompleted(); // still not ready
    EXPECT_FALSE(state().isPythonReady());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Python setup completed, ready: false")), 1);
    advance(300ms);
    EXPECT_EQ(router().presentedSheet(), Sheet::onboarding());
    EXPECT_FALSE(state().externalNavigationReady());
    // The request made during the terms sheet is still waiting, two sheets later.
    EXPECT_TRUE(inbox.pending());

    state().onboardingCompleted();
    EXPECT_TRUE(state().externalNavigationReady());
    EXPECT_FALSE(inbox.pending());
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, path(QStringLiteral("m9")));
    EXPECT_FALSE(services.calls.contains(QStringLiteral("prewarm")));
    // A count of one also rules out a step that runs again when start-up resumes after a sheet.
    for (const char *message :
         {"Terms not yet accepted, showing acceptance view", "Terms accepted, continuing startup",
          "Python environment not ready, showing setup", "Showing onboarding", "Onboarding completed"})
        EXPECT_EQ(log.count(QStringLiteral("INFO"), QString::fromLatin1(message)), 1) << message;
}

TEST_F(AppStateStartupTest, OnlyAStartupSheetHoldsExternalRequestsBack)
{
    start();
    // Readiness holds throughout, so the sheet alone decides the rows below.
    ASSERT_TRUE(state().externalNavigationReady());
    const struct
    {
        std::optional<Sheet> sheet;
        bool canHandle;
    } cases[] = {
        {std::nullopt, true},         {Sheet::termsAcceptance(), false},  {Sheet::pythonSetup(), false},
        {Sheet::onboarding(), false}, {Sheet::validationResults(), true}, {Sheet::newDocument(std::nullopt), true},
    };
    for (const auto &row : cases) {
        router().setPresentedSheet(row.sheet);
        // The kind goes into the failure text alone; a row without a sheet prints as templateTest
        // there.
        EXPECT_EQ(state().canHandleExternalNavigation(), row.canHandle)
            << int(row.sheet ? row.sheet->kind() : Sheet::Kind::templateTest);
    }
}

TEST_F(AppStateStartupTest, ALaterPythonSetupChecksOnboardingAgainAndDrainsTheInbox)
{
    const LogCapture log;
    start();
    router().present(Sheet::pythonSetup()); // from the document-engine banner
    inbox.enqueue(VelloxIntentRoute::newMatter(std::nullopt));
    // Start-up is long finished, but the setup sheet on screen still holds the request back.
    EXPECT_TRUE(inbox.pending());

    state().pythonSetupCompleted();
    advance(300ms);

    // Once during start() and once more after the setup sheet closes.
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Onboarding already completed, skipping")), 2);
    EXPECT_TRUE(state().externalNavigationReady());
    EXPECT_FALSE(inbox.pending());
    // The waiting request is carried out as part of this check; no matters root is set, so the
    // sheet has no parent folder.
    EXPECT_EQ(router().presentedSheet(), Sheet::newMatter(std::nullopt, std::nullopt));
}

} // namespace
