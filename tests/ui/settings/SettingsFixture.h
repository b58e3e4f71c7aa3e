#pragma once

#include "FakeClock.h"
#include "FakeNotionServer.h"
#include "FakeUpdateEngine.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"
#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/SetupPackInstaller.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/ProcessIdentity.h"
#include "notion/NotionDatabaseProbe.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionTransport.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/UrlOpener.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/NotificationStateStore.h"
#include "system/DiagnosticReportStore.h"
#include "system/DiagnosticsBundleService.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/UpdaterController.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/model/SettingsWindowModel.h"

#include <QDir>
#include <QWidget>

#include <memory>

// The settings window's content over a temporary profile: settings, defaults, an in-memory keychain,
// a fake Notion server the Notion pane speaks to, the matter index, a folder revealer whose file
// manager never answers (folders opened are recorded), the reminder scheduler over an in-memory
// notification centre, the diagnostics bundle over an application folder of the test's, the updater
// over a fake update engine, a window with its screen context (test controls on, motion reduced;
// its dialogs pre-answerable) and the window's model.
class SettingsFixture : public TempFolderTest
{
protected:
    class NoUrlOpener final : public UrlOpener
    {
    public:
        bool openUrl(const QUrl &url) override
        {
            opened.append(url);
            return false;
        }
        QList<QUrl> opened;
    };
    class SilentIndexer final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    };

    void SetUp() override
    {
        TempFolderTest::SetUp();
        motion.setReduceMotion(true);
        config = std::make_unique<ConfigurationService>(
            path(QStringLiteral("support")),
            ConfigurationEnvironment{.unitTestHost = false, .keychain = &keychain, .userDefaults = &defaults()});
        installer = std::make_unique<SetupPackInstaller>(*config, keychain, path(QStringLiteral("home")));
        NotionTransport::Options options;
        options.baseUrl = notionServer.baseUrl();
        options.unitTestHost = true;
        transport = std::make_unique<NotionTransport>(keychain, m_shared.clock, options);
        probe = std::make_unique<NotionDatabaseProbe>(transport->baseUrl());
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        notificationState =
            std::make_unique<NotificationStateStore>(path(QStringLiteral("notifications/state.json")), m_shared.clock);
        scheduler = std::make_unique<MatterNotificationScheduler>(
            center, *notificationState, *config, MatterNotificationScheduler::TemplateSource{}, m_shared.clock);
        QDir().mkpath(path(QStringLiteral("support/Logs")));
        logger = std::make_unique<Logger>(
            std::make_unique<FileLogger>(path(QStringLiteral("logger")), 10'000'000, 5, m_shared.clock));
        reports = std::make_unique<DiagnosticReportStore>(path(QStringLiteral("support")));
        bundle = std::make_unique<DiagnosticsBundleService>(
            DiagnosticsBundleService::Dependencies{.applicationFolder = path(QStringLiteral("support")),
                                                   .reports = *reports,
                                                   .logger = *logger,
                                                   .clock = m_shared.clock,
                                                   .facts = {},
                                                   .pythonReady = [] { return false; }});
        updater = std::make_unique<UpdaterController>(
            UpdaterController::Services{updateEngine, editors, defaults(), m_shared.clock},
            UpdaterController::Options{.runningVersion = QStringLiteral("1.9"), .startUpdater = false});
        window = std::make_unique<QWidget>();
        screens = std::make_unique<WindowScreenContext>(WindowScreenContext::Shared{
            .controls = controls, .motion = motion, .clock = m_shared.clock, .urlOpener = opener});
        screens->attach(window.get());
        model = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Services{
            .configuration = *config,
            .defaults = defaults(),
            .hub = hub,
            .clock = m_shared.clock,
            .locks = locks,
            .notion =
                SettingsWindowModel::Services::Notion{
                    .keychain = keychain, .transport = *transport, .schemaCache = notionCache, .probe = *probe},
            .paths = SettingsWindowModel::Services::Paths{.search = *search, .revealer = revealer},
            .reminders = SettingsWindowModel::Services::Reminders{.scheduler = *scheduler,
                                                                  .state = *notificationState,
                                                                  .openNotificationSettings =
                                                                      [this] { ++openedNotificationSettings; }},
            .diagnostics = SettingsWindowModel::Services::Diagnostics{.bundle = *bundle,
                                                                      .updater = *updater,
                                                                      .revealer = revealer},
            .updates = SettingsWindowModel::Services::Updates{.updater = *updater, .packageManaged = false}});
    }
    void TearDown() override
    {
        view.reset();
        window.reset();
        model.reset();
        screens.reset();
        installer.reset();
        updater.reset();
        bundle.reset();
        reports.reset();
        logger.reset();
        scheduler.reset();
        notificationState.reset();
        search.reset();
        probe.reset();
        transport.reset();
        config.reset();
        TempFolderTest::TearDown();
    }

    // The content in the window, shown.
    SettingsView &showView()
    {
        view = std::make_unique<SettingsView>(SettingsView::Services{*model, *installer, pythonVersions},
                                              screens->context(), window.get());
        view->resize(900, 640);
        window->resize(900, 640);
        window->show();
        return *view;
    }

    // What the Legal pane is told of the document engine's components (nothing: "not found").
    LicenceNoticesModel::VersionQuery pythonVersions;
    SharedFakeClock m_shared;
    NotificationHub hub;
    MatterLockManager locks{
        std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("office-1"), 1), m_shared.clock,
        hub};
    MotionPreference motion;
    NoUrlOpener opener;
    TestControlRegistry controls{true, m_shared.clock};
    KeychainService keychain{std::make_shared<InMemorySecretStore>(), QStringLiteral("svc")};
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<SetupPackInstaller> installer;
    FakeNotionServer notionServer;
    NotionSchemaCache notionCache;
    std::unique_ptr<NotionTransport> transport;
    std::unique_ptr<NotionDatabaseProbe> probe;
    SilentIndexer indexer;
    std::unique_ptr<MatterSearchService> search;
    QList<QUrl> revealed;
    FolderRevealer revealer{[this](const QUrl &url) {
                                revealed.append(url);
                                return true;
                            },
                            [](const QStringList &, QObject *, std::function<void(bool)> done) { done(false); }};
    InMemoryNotificationCenter center;
    std::unique_ptr<NotificationStateStore> notificationState;
    std::unique_ptr<MatterNotificationScheduler> scheduler;
    int openedNotificationSettings = 0;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<DiagnosticReportStore> reports;
    std::unique_ptr<DiagnosticsBundleService> bundle;
    FakeUpdateEngine updateEngine;
    OpenMatterEditorRegistry editors;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<WindowScreenContext> screens;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<SettingsWindowModel> model;
    std::unique_ptr<SettingsView> view;
};
