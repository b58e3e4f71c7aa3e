#include "system/UpdaterController.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/OpenMatterEditorRegistry.h"

#include "FakeClock.h"
#include "FakeEditor.h"
#include "FakeUpdateEngine.h"
#include "SystemTestSupport.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace Keys = UserDefaultKeys;

namespace {

const QString kDomain = QLatin1String(UpdateErrorCodes::kDomain);

class UpdaterControllerTest : public TempFolderTest
{
protected:
    std::unique_ptr<UpdaterController> make(const QString &running = QStringLiteral("1.9"))
    {
        return std::make_unique<UpdaterController>(
            UpdaterController::Services{engine, registry, defaults, clock},
            UpdaterController::Options{.runningVersion = running, .startUpdater = false});
    }
    // Reports a downloaded update of `version` waiting to be installed.
    void ready(const QString &version, bool critical = false)
    {
        engine.delegate->updateFound(UpdateItem{version, QStringLiteral("<p>Notes</p>"), critical});
        engine.delegate->willInstallOnQuit(UpdateItem{version, std::nullopt, critical}, [this] { ++installs; });
    }

    FakeClock clock;
    FakeUpdateEngine engine;
    OpenMatterEditorRegistry registry;
    UserDefaults defaults{path(QStringLiteral("defaults.ini"))};
    int installs = 0;
};

TEST_F(UpdaterControllerTest, ALaunchBelowTheAttemptedVersionIsAFailedInstall)
{
    defaults.setString(Keys::updaterLastLaunchedVersion.key(), QStringLiteral("1.9"));
    defaults.setString(Keys::updaterAcknowledgedVersion.key(), QStringLiteral("1.9"));
    defaults.setString(Keys::updaterAttemptedInstallVersion.key(), QStringLiteral("2.0"));
    defaults.setInteger(Keys::updaterConsecutiveFailures.key(), 2);
    const auto controller = make(QStringLiteral("1.9"));
    EXPECT_EQ(controller->phase(), UpdatePhase::failed);
    EXPECT_EQ(controller->statusText(), QStringLiteral("The update to 2.0 did not complete. Check again to retry."));
    EXPECT_EQ(controller->pendingUpdateVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(controller->consecutiveFailureCount(), 3);
    EXPECT_EQ(defaults.integerValue(Keys::updaterConsecutiveFailures.key()), 3);
    EXPECT_FALSE(defaults.contains(Keys::updaterAttemptedInstallVersion.key()));
    EXPECT_FALSE(controller->recentlyUpdatedVersion());
}

TEST_F(UpdaterControllerTest, ALaunchAtTheAttemptedVersionIsUpdated)
{
    defaults.setString(Keys::updaterLastLaunchedVersion.key(), QStringLiteral("1.9"));
    defaults.setString(Keys::updaterAttemptedInstallVersion.key(), QStringLiteral("2.0"));
    defaults.setString(Keys::updaterLastError.key(), QStringLiteral("earlier"));
    defaults.setInteger(Keys::updaterConsecutiveFailures.key(), 2);
    const auto controller = make(QStringLiteral("2.0"));
    EXPECT_EQ(controller->phase(), UpdatePhase::idle);
    EXPECT_EQ(controller->recentlyUpdatedVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(controller->consecutiveFailureCount(), 0);
    EXPECT_FALSE(defaults.contains(Keys::updaterLastError.key()));
    EXPECT_FALSE(defaults.contains(Keys::updaterAttemptedInstallVersion.key()));
}

TEST_F(UpdaterControllerTest, TheRecentUpdateComesBackUntilAcknowledged)
{
    // First launch: nothing to show, both versions stored.
    make(QStringLiteral("1.9"));
    EXPECT_EQ(defaults.stringValue(Keys::updaterAcknowledgedVersion.key()), QStringLiteral("1.9"));
    EXPECT_EQ(defaults.stringValue(Keys::updaterLastLaunchedVersion.key()), QStringLiteral("1.9"));
    EXPECT_FALSE(make(QStringLiteral("1.9"))->recentlyUpdatedVersion());

    EXPECT_EQ(make(QStringLiteral("1.10"))->recentlyUpdatedVersion(), QStringLiteral("1.10"));
    const auto again = make(QStringLiteral("1.10"));
    EXPECT_EQ(again->recentlyUpdatedVersion(), QStringLiteral("1.10"));
    again->acknowledgeRecentUpdate();
    EXPECT_FALSE(again->recentlyUpdatedVersion());
    EXPECT_FALSE(make(QStringLiteral("1.10"))->recentlyUpdatedVersion());
}

TEST_F(UpdaterControllerTest, StatusTextFollowsThePhase)
{
    const auto controller = make();
    // Nothing says it is current until a check has answered; without a feed no check can run.
    EXPECT_EQ(controller->statusText(), QStringLiteral("Updates are not set up"));
    engine.observers.canCheckForUpdates(true);
    EXPECT_EQ(controller->statusText(), QStringLiteral("Not yet checked"));
    engine.delegate->cycleFinished(std::nullopt);
    EXPECT_EQ(controller->statusText(), QStringLiteral("Up to date"));
    engine.delegate->downloadStarting(UpdateItem{QStringLiteral("1.4.0"), std::nullopt, false});
    EXPECT_EQ(controller->statusText(), QStringLiteral("Downloading latest version"));
    ready(QStringLiteral("1.4.0"));
    EXPECT_EQ(controller->statusText(), QStringLiteral("1.4.0 is ready to install"));
    EXPECT_EQ(controller->pendingUpdateSummary(), QStringLiteral("Notes"));
    engine.delegate->downloadFinished(UpdateItem{QStringLiteral("1.4.0"), std::nullopt, false});
    EXPECT_EQ(controller->statusText(), QStringLiteral("Preparing 1.4.0"));
}

TEST_F(UpdaterControllerTest, DeferringSnoozesForADayAndThenWakes)
{
    const auto controller = make();
    ready(QStringLiteral("2.0"));
    controller->deferUpdate(UpdaterController::kDefaultDeferralSeconds);
    EXPECT_TRUE(controller->reminderIsSnoozed());
    EXPECT_EQ(defaults.stringValue(Keys::updaterSnoozedVersion.key()), QStringLiteral("2.0"));
    EXPECT_EQ(defaults.dateTimeValue(Keys::updaterSnoozedUntil.key()), clock.now().addSecs(86400));

    // The same version reported again keeps the snooze; the end of the day clears it.
    ready(QStringLiteral("2.0"));
    EXPECT_TRUE(controller->reminderIsSnoozed());
    clock.advance(std::chrono::hours(24));
    EXPECT_FALSE(controller->reminderIsSnoozed());
    EXPECT_FALSE(defaults.contains(Keys::updaterSnoozedVersion.key()));
}

TEST_F(UpdaterControllerTest, ACriticalUpdateOrAnotherVersionIsNeverSnoozed)
{
    const auto controller = make();
    controller->deferUpdate(86400);
    EXPECT_FALSE(defaults.contains(Keys::updaterSnoozedVersion.key())) << "nothing pending";

    ready(QStringLiteral("2.0"), true);
    controller->deferUpdate(86400);
    EXPECT_FALSE(controller->reminderIsSnoozed());
    EXPECT_FALSE(defaults.contains(Keys::updaterSnoozedVersion.key()));

    ready(QStringLiteral("2.0"));
    controller->deferUpdate(86400);
    ready(QStringLiteral("2.1"));
    EXPECT_FALSE(controller->reminderIsSnoozed());
    EXPECT_FALSE(defaults.contains(Keys::updaterSnoozedUntil.key()));
}

TEST_F(UpdaterControllerTest, CycleOutcomesCountFailuresButNotNoUpdateOrCancellation)
{
    const auto controller = make();
    defaults.setString(Keys::updaterLastError.key(), QStringLiteral("earlier"));
    engine.delegate->cycleFinished(UpdateError{kDomain, 1001, QStringLiteral("up to date")});
    EXPECT_EQ(controller->lastSuccessfulCheckDate(), clock.now());
    EXPECT_FALSE(defaults.contains(Keys::updaterLastError.key()));

    clock.advance(std::chrono::minutes(1));
    engine.delegate->cycleFinished(UpdateError{kDomain, 3001, QStringLiteral("Bad signature")});
    EXPECT_EQ(controller->consecutiveFailureCount(), 1);
    EXPECT_EQ(defaults.stringValue(Keys::updaterLastError.key()), QStringLiteral("Bad signature"));

    clock.advance(std::chrono::minutes(1));
    engine.delegate->cycleFinished(UpdateError{kDomain, 4007, QStringLiteral("cancelled")});
    EXPECT_EQ(controller->lastCheckAttemptDate(), clock.now());
    EXPECT_NE(controller->lastSuccessfulCheckDate(), clock.now());
    EXPECT_EQ(controller->consecutiveFailureCount(), 1);
}

TEST_F(UpdaterControllerTest, AbortsAndFailedDownloadsSetThePhase)
{
    const auto controller = make();
    // A background check with nothing pending goes back to idle quietly.
    engine.delegate->cycleAborted(UpdateError{kDomain, 2001, QStringLiteral("Offline")});
    EXPECT_EQ(controller->phase(), UpdatePhase::idle);
    EXPECT_FALSE(controller->updateErrorMessage());

    controller->checkForUpdates();
    EXPECT_EQ(controller->phase(), UpdatePhase::checking);
    EXPECT_EQ(engine.checks, 1);
    engine.delegate->cycleAborted(UpdateError{kDomain, 2001, QStringLiteral("Offline")});
    EXPECT_EQ(controller->statusText(), QStringLiteral("Offline"));

    ready(QStringLiteral("2.0"));
    engine.delegate->cycleAborted(UpdateError{kDomain, 4008, QStringLiteral("postponed")});
    EXPECT_EQ(controller->phase(), UpdatePhase::ready);

    engine.delegate->downloadFailed(UpdateItem{QStringLiteral("2.1"), std::nullopt, false},
                                    UpdateError{kDomain, 3002, QStringLiteral("The digest does not match.")});
    EXPECT_EQ(controller->statusText(), QStringLiteral("Download failed: The digest does not match."));
    controller->installAndRelaunch();
    EXPECT_EQ(installs, 0) << "the install action went with the failed download";
}

TEST_F(UpdaterControllerTest, WithoutAutomaticDownloadsAFoundUpdateWaitsIdle)
{
    engine.automaticInstall = false;
    const auto controller = make();
    engine.delegate->updateFound(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
    EXPECT_EQ(controller->phase(), UpdatePhase::idle);
    EXPECT_EQ(controller->pendingUpdateVersion(), QStringLiteral("2.0"));
    EXPECT_TRUE(
        engine.delegate->shouldShowScheduledUpdate(UpdateItem{QStringLiteral("2.0"), std::nullopt, false}, false));

    engine.automaticInstall.reset(); // unset counts as automatic
    EXPECT_FALSE(
        engine.delegate->shouldShowScheduledUpdate(UpdateItem{QStringLiteral("2.0"), std::nullopt, false}, false));
    EXPECT_TRUE(
        engine.delegate->shouldShowScheduledUpdate(UpdateItem{QStringLiteral("2.0"), std::nullopt, true}, false));
}

TEST_F(UpdaterControllerTest, TheBetaChannelIsAnsweredFromTheStoredChoice)
{
    const auto controller = make();
    EXPECT_TRUE(engine.delegate->allowedChannels().isEmpty());
    controller->setIncludeBetaUpdates(true);
    EXPECT_EQ(engine.delegate->allowedChannels(), QSet<QString>{QStringLiteral("beta")});
    EXPECT_EQ(engine.resets, 1);
    EXPECT_TRUE(make()->includeBetaUpdates());
}

TEST_F(UpdaterControllerTest, InstallingSavesEveryOpenMatterFirst)
{
    auto editor = std::make_shared<FakeEditor>();
    editor->unsaved = true;
    registry.add(editor.get(), editor);
    const auto controller = make();
    ready(QStringLiteral("2.0"));
    controller->installAndRelaunch();
    settle();
    EXPECT_EQ(editor->flushCount, 1);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(controller->phase(), UpdatePhase::installing);
    EXPECT_EQ(defaults.stringValue(Keys::updaterAttemptedInstallVersion.key()), QStringLiteral("2.0"));
}

TEST_F(UpdaterControllerTest, AFailedSaveOrAnExpiredSessionBlocksTheInstall)
{
    auto editor = std::make_shared<FakeEditor>();
    editor->number = QStringLiteral("2025-00123");
    editor->executing = true;
    registry.add(editor.get(), editor);
    const auto controller = make();
    ready(QStringLiteral("2.0"));
    controller->installAndRelaunch();
    settle();
    EXPECT_EQ(controller->phase(), UpdatePhase::failed);
    EXPECT_EQ(controller->statusText(),
              QStringLiteral("Couldn't prepare matter 2025-00123 for the update: finish or cancel its current "
                             "document operation first."));
    EXPECT_EQ(controller->consecutiveFailureCount(), 1);
    EXPECT_FALSE(defaults.contains(Keys::updaterAttemptedInstallVersion.key()));

    // No update found while the editors save: the install action is gone by the end.
    editor->executing = false;
    controller->retry();
    EXPECT_EQ(controller->phase(), UpdatePhase::ready);
    editor->onFlush = [this](FakeEditor &) { engine.delegate->noUpdateFound(); };
    controller->installAndRelaunch();
    settle();
    EXPECT_EQ(controller->statusText(),
              QStringLiteral("The downloaded update session expired. Check again to resume."));
    EXPECT_EQ(installs, 0);
}

TEST_F(UpdaterControllerTest, InstallingOutsideReadyDoesNothing)
{
    const auto controller = make();
    engine.delegate->downloadStarting(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
    controller->installAndRelaunch();
    EXPECT_EQ(controller->phase(), UpdatePhase::downloading);
}

} // namespace
