#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/AppServices.h"
#include "app/state/LiveAppStateServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterLockScheduler.h"
#include "matters/MatterManager.h"
#include "platform/NotificationCenter.h"
#include "reminders/MissedRemindersService.h"
#include "reminders/NotificationStateStore.h"
#include "reminders/ScheduledReminder.h"
#include "templates/TemplateManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTest>

namespace {

QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

class AppServicesTest : public TempFolderTest
{
protected:
    AppServices::Setup setup() const
    {
        AppServices::Setup made;
        made.applicationSupport = path(QStringLiteral("Support"));
        made.userDefaultsFile = path(QStringLiteral("defaults.ini"));
        made.resources = path(QStringLiteral("Resources"));
        made.precedentPresets = path(QStringLiteral("Presets/precedent-presets.json"));
        made.arguments = {QStringLiteral("vellox")};
        made.unitTestHost = true;
        made.openUrl = [](const QUrl &) { return false; };
        return made;
    }
    // Every file below the temporary folder, relative to it.
    QStringList filesBelow(const QString &folder) const
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(folder).relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    FakeClock clock;
};

TEST_F(AppServicesTest, BuildsTheServicesOverItsFoldersAndTearsDownWithWorkInFlight)
{
    const QString matters = makeFolder(path(QStringLiteral("Matters")));
    auto app = std::make_unique<AppServices>(setup(), clock, NotificationHub::shared());

    // One settings service behind every user of it: the matters root set once reaches them all.
    EXPECT_EQ(app->configuration().applicationSupportDirectory(), path(QStringLiteral("Support")));
    EXPECT_EQ(app->keychain().service(), QLatin1String(KeychainService::kTestIsolatedServiceName));
    app->configuration().assignMattersRootPath(matters);
    const auto created = app->matters().createMatterFolder(QStringLiteral("2025-00042"),
                                                           {{QStringLiteral("Ashby"), QStringLiteral("Pia")}},
                                                           QStringLiteral("Estate"), std::nullopt, QStringList{}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.isFinished(); }, 10000));
    ASSERT_TRUE(created.result().has_value()) << created.result().error().description().toStdString();

    // Work in flight at tear-down: the scheduler's first sweep and a lock being taken.
    app->lockScheduler().start();
    (void)app->locks().acquireLock(created.result().value());
    (void)app->templates().loadTemplates();
    app.reset();

    // Nothing outside the temporary folders, and no lock left behind by the destroyed manager.
    for (const QString &file : filesBelow(matters))
        EXPECT_FALSE(MatterLockManager::isLockFileName(QFileInfo(file).fileName())) << file.toStdString();
    EXPECT_TRUE(QFileInfo(created.result().value()).isDir());
}

TEST_F(AppServicesTest, TheApplicationStateReadsTheCompositionRootsServicesAndItsDefaultSeamsGoOn)
{
    const QString matters = makeFolder(path(QStringLiteral("Matters")));
    AppServices app(setup(), clock, NotificationHub::shared());
    LiveAppStateServices live(app);
    EXPECT_FALSE(live.hasAcceptedTerms());
    EXPECT_FALSE(live.mattersRootPath());

    app.userDefaults().setBool(QLatin1String(UserDefaults::kHasAcceptedTerms), true);
    app.userDefaults().setBool(QLatin1String(UserDefaults::kHasCompletedOnboarding), true);
    app.configuration().assignMattersRootPath(matters);
    EXPECT_TRUE(live.hasAcceptedTerms());
    EXPECT_TRUE(live.hasCompletedOnboarding());
    EXPECT_EQ(live.mattersRootPath(), matters);

    live.updateShortcutParameters();
    EXPECT_TRUE(live.refreshTodayCard().isFinished());
    EXPECT_TRUE(live.refreshDeadlineWatch().isFinished());
    QFuture<void> built = live.buildMatterIndex();
    ASSERT_TRUE(QTest::qWaitFor([&] { return built.isFinished(); }, 10000));
    EXPECT_TRUE(live.indexedMatters().isEmpty());
}

TEST_F(AppServicesTest, AReminderTheDesktopCouldNotShowIsListedAsMissed)
{
    AppServices app(setup(), clock, NotificationHub::shared());
    ScheduledReminder recorded;
    recorded.notificationIdentifier = QStringLiteral("vellox.2025-00042.s.hard.0");
    recorded.matterNumber = QStringLiteral("2025-00042");
    recorded.title = QStringLiteral("Settlement today");
    recorded.fireAt = clock.now();
    app.notificationState().replaceScheduled({{recorded.notificationIdentifier, recorded}});

    NotificationRequest request;
    request.identifier = recorded.notificationIdentifier;
    request.fireAt = recorded.fireAt;
    emit app.notificationCenter().deliveryFailed(request);

    const QList<ScheduledReminder> missed = app.missedReminders().missedReminders();
    ASSERT_EQ(missed.size(), 1);
    EXPECT_EQ(missed[0].notificationIdentifier, recorded.notificationIdentifier);
    EXPECT_EQ(missed[0].matterNumber, QStringLiteral("2025-00042"));
}

} // namespace
