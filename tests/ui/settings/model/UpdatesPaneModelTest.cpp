/*
 * Checks the Updates pane's model against a real UpdaterController whose engine, clock and
 * defaults belong to the test. Calls on engine.delegate play the engine's reports, the controller
 * turns them into phases and texts, and the assertions read what the pane derives from those. In
 * the other direction, the pane's setters and actions are judged by what arrives in the fake
 * engine, the controller or the stored defaults. A fixture test has to call make() first, since
 * the pane and the updater are null until then.
 */
#include "FakeClock.h"
#include "FakeUpdateEngine.h"
#include "TestEnvironment.h"

#include "foundation/json/EnumCoding.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/UpdaterController.h"
#include "ui/settings/model/UpdatesPaneModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using PaneStatus = UpdatesPaneModel::Status;
using PaneAction = UpdatesPaneModel::Action;

// The pane's model over the real updater driven by a fake update engine.
class UpdatesPaneModelTest : public TempFolderTest
{
protected:
    void make(bool packageManaged = false, const QString &build = QStringLiteral("412"), bool packaged = false)
    {
        // The pane is given a reference to the updater, so an earlier pane has to go before the
        // assignment below destroys the controller it refers to. On a first call both are null and
        // this does nothing.
        pane.reset();
        updater = std::make_unique<UpdaterController>(
            UpdaterController::Services{engine, editors, defaults(), clock},
            UpdaterController::Options{.runningVersion = QStringLiteral("1.9"), .startUpdater = false});
        pane = std::make_unique<UpdatesPaneModel>(UpdatesPaneModel::Services{.updater = *updater,
                                                                             .version = QStringLiteral("1.9"),
                                                                             .build = build,
                                                                             .packageManaged = packageManaged,
                                                                             .packaged = packaged});
    }
    // Brings the updater to a pending version in two reports: the update is found, then its
    // installation is set for quitting. The install callback is empty, so a test that restarts
    // installs nothing.
    void ready(const QString &version)
    {
        engine.delegate->updateFound(UpdateItem{version, std::nullopt, false});
        engine.delegate->willInstallOnQuit(UpdateItem{version, std::nullopt, false}, [] {});
    }
    // Takes things down against the order of make(): the pane refers to the updater, and the
    // updater was built on the base fixture's defaults, so both go before the base cleans up.
    void TearDown() override
    {
        pane.reset();
        updater.reset();
        TempFolderTest::TearDown();
    }

    // The clock, engine and editors are declared before the updater that is built on them, so
    // member destruction, which runs in reverse, would also drop the updater first.
    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)};
    FakeUpdateEngine engine;
    OpenMatterEditorRegistry editors;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<UpdatesPaneModel> pane;
};

TEST(UpdatesPaneStatusTest, EachPhaseHasItsStatusLine)
{
    // The five working phases share this symbol and pass the updater's own line through, while
    // failed, ready and idle put a fixed text in its place. Every row is given the same line, so
    // the expected text shows which of the two happened.
    const QString spin = QStringLiteral("arrow.triangle.2.circlepath");
    const struct
    {
        UpdatePhase phase;
        PaneStatus expected;
    } cases[] = {
        {UpdatePhase::failed,
         {QStringLiteral("Needs attention"), QStringLiteral("exclamationmark.triangle.fill"),
          PaneStatus::Tone::warning}},
        {UpdatePhase::ready,
         {QStringLiteral("Ready to restart"), QStringLiteral("arrow.down.circle.fill"), PaneStatus::Tone::accent}},
        {UpdatePhase::idle,
         {QStringLiteral("Up to date"), QStringLiteral("checkmark.circle.fill"), PaneStatus::Tone::success}},
        {UpdatePhase::checking, {QStringLiteral("the updater's line"), spin, PaneStatus::Tone::secondary}},
        {UpdatePhase::downloading, {QStringLiteral("the updater's line"), spin, PaneStatus::Tone::secondary}},
        {UpdatePhase::preparing, {QStringLiteral("the updater's line"), spin, PaneStatus::Tone::secondary}},
        {UpdatePhase::savingOpenMatters, {QStringLiteral("the updater's line"), spin, PaneStatus::Tone::secondary}},
        {UpdatePhase::installing, {QStringLiteral("the updater's line"), spin, PaneStatus::Tone::secondary}},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(UpdatesPaneModel::status(row.phase, QStringLiteral("the updater's line")), row.expected)
            << rawValue(row.phase).toStdString();
    }
    // Idle before any check has answered: the updater's own line, never a green "Up to date".
    EXPECT_EQ(UpdatesPaneModel::status(UpdatePhase::idle, QStringLiteral("Updates are not set up"), false),
              (PaneStatus{QStringLiteral("Updates are not set up"), QStringLiteral("info.circle"),
                          PaneStatus::Tone::secondary}));
}

TEST_F(UpdatesPaneModelTest, TheStatusAndTheButtonBesideCheckNowFollowTheUpdater)
{
    make();
    // Attached after make(), so signals sent during construction are not counted. The test only
    // asks for more than zero, leaving open how many signals one report causes.
    QSignalSpy changed(pane.get(), &UpdatesPaneModel::changed);
    EXPECT_EQ(pane->status().text, QStringLiteral("Updates are not set up"));
    EXPECT_EQ(pane->action(), PaneAction::none);

    engine.delegate->downloadStarting(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
    // Compared with the static mapping fed the updater's current text, so this checks the wiring
    // and leaves the wording to the table test above.
    EXPECT_EQ(pane->status(), UpdatesPaneModel::status(UpdatePhase::downloading, updater->statusText()));
    EXPECT_EQ(pane->action(), PaneAction::none);
    EXPECT_GT(changed.count(), 0);

    ready(QStringLiteral("2.0"));
    EXPECT_EQ(pane->action(), PaneAction::restart);
    pane->runAction();
    // Either phase proves the restart began: open matters may still be saving or the installation
    // may already be under way.
    EXPECT_TRUE(updater->phase() == UpdatePhase::savingOpenMatters || updater->phase() == UpdatePhase::installing)
        << rawValue(updater->phase()).toStdString();

    engine.delegate->downloadFailed(UpdateItem{QStringLiteral("2.1"), std::nullopt, false},
                                    UpdateError{QLatin1String(UpdateErrorCodes::kDomain), 3002, QStringLiteral("Bad")});
    EXPECT_EQ(pane->action(), PaneAction::retry);
    EXPECT_EQ(pane->errorText(), updater->updateErrorMessage().value_or(QString()));
    // Without this the comparison above would also pass with no message at all, as both sides
    // would then be empty strings.
    EXPECT_FALSE(pane->errorText().isEmpty());
    pane->runAction();
    EXPECT_EQ(pane->errorText(), QString()) << "Retry starts over";

    // Check Now reaches the engine only while the updater can check.
    const int checks = engine.checks;
    pane->checkNow();
    EXPECT_EQ(engine.checks, checks);
    engine.observers.canCheckForUpdates(true);
    EXPECT_TRUE(pane->canCheck());
    pane->checkNow();
    EXPECT_EQ(engine.checks, checks + 1);
}

TEST_F(UpdatesPaneModelTest, SwitchesReachTheUpdaterAndTheScheduleFollowsThem)
{
    make();
    EXPECT_TRUE(pane->automaticChecks());
    EXPECT_TRUE(pane->canChangeAutomaticDownloads());
    EXPECT_EQ(pane->lastSuccessfulCheck(), (UpdatesPaneModel::When{QStringLiteral("Not yet checked"), true}));
    EXPECT_EQ(pane->lastAttempt(), (UpdatesPaneModel::When{QStringLiteral("No attempt recorded"), true}));
    EXPECT_TRUE(pane->showsNextCheck());
    EXPECT_TRUE(pane->nextCheck().placeholder);

    // A scheduled check replaces the placeholder for the next one. A cycle that ends without an
    // error then counts as both an attempt and a success, which is why the two times below are
    // equal.
    engine.delegate->nextCheckScheduled(3600);
    engine.delegate->cycleFinished(std::nullopt);
    EXPECT_FALSE(pane->nextCheck().placeholder);
    EXPECT_FALSE(pane->lastSuccessfulCheck().placeholder);
    EXPECT_EQ(pane->lastAttempt(), pane->lastSuccessfulCheck());

    pane->setAutomaticDownloads(false);
    EXPECT_EQ(engine.automaticInstall, false);
    EXPECT_FALSE(pane->automaticDownloads());

    // With checks off, downloads cannot change and the next check is not shown.
    pane->setAutomaticChecks(false);
    EXPECT_FALSE(pane->automaticChecks());
    EXPECT_FALSE(pane->canChangeAutomaticDownloads());
    EXPECT_FALSE(pane->showsNextCheck());
    // Asks for the opposite of the value set above, so a call that slipped through to the engine
    // would turn false into true.
    pane->setAutomaticDownloads(true);
    EXPECT_EQ(engine.automaticInstall, false);

    pane->setIncludeBeta(true);
    EXPECT_TRUE(pane->includeBeta());
    EXPECT_EQ(defaults().boolValue(UserDefaultKeys::updaterIncludeBetaUpdates.key()), std::optional(true));
    pane->setIncludeBeta(false);
    // Compared with a stored false, not with an absent value: switching beta off writes the
    // setting instead of removing it.
    EXPECT_EQ(defaults().boolValue(UserDefaultKeys::updaterIncludeBetaUpdates.key()), std::optional(false));
}

// Walks through the three states: no version pending, version 2.0 pending but not snoozed, and
// pending with its reminder deferred. Only the last gives a note.
TEST_F(UpdatesPaneModelTest, TheSnoozeNoteNeedsAPendingVersion)
{
    make();
    EXPECT_EQ(pane->snoozeNote(), QString());
    ready(QStringLiteral("2.0"));
    EXPECT_EQ(pane->snoozeNote(), QString());
    updater->deferUpdate(UpdaterController::kDefaultDeferralSeconds);
    ASSERT_TRUE(updater->reminderIsSnoozed());
    EXPECT_EQ(pane->snoozeNote(),
              QStringLiteral("Version 2.0 is downloaded. Its toolbar reminder is snoozed for 24 hours."));
}

TEST_F(UpdatesPaneModelTest, APackageManagedInstallationNeverDownloadsAndAMissingBuildIsUnknown)
{
    make(true, QString());
    EXPECT_EQ(pane->version(), QStringLiteral("1.9"));
    EXPECT_EQ(pane->build(), QStringLiteral("Unknown"));
    EXPECT_TRUE(pane->automaticChecks());
    EXPECT_FALSE(pane->automaticDownloads());
    EXPECT_FALSE(pane->canChangeAutomaticDownloads());
    // Remembered instead of assumed, because the engine's value is optional and may not have been
    // set at all.
    const std::optional<bool> before = engine.automaticInstall;
    pane->setAutomaticDownloads(true);
    EXPECT_EQ(engine.automaticInstall, before);
}

TEST_F(UpdatesPaneModelTest, APackagedInstallationSaysWhereUpdatesComeFromUntilACheckFoundNothing)
{
    // With both package flags set, idle names the package manager as the source until a check
    // cycle ends without an error; from then on the ordinary idle text applies.
    make(true, QStringLiteral("412"), true);
    EXPECT_EQ(pane->status().text, QStringLiteral("Updates come from your package manager"));
    engine.delegate->cycleFinished(std::nullopt);
    EXPECT_EQ(pane->status().text, QStringLiteral("Up to date"));
}

} // namespace
