#pragma once

#include "app/services/AddressServices.h"
#include "app/services/CoreServices.h"
#include "app/services/DashboardServices.h"
#include "app/services/EngineServices.h"
#include "app/services/EstateServices.h"
#include "app/services/IntakeServices.h"
#include "app/services/MatterServices.h"
#include "app/services/NotionServices.h"
#include "app/services/ReminderServices.h"
#include "app/services/SystemServices.h"
#include "app/services/TemplateServices.h"
#include "app/services/UpdateServices.h"
#include "engine/EmailService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "intake/coordinator/IntakeCoordinatorServices.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class BrandLogoService;
class Clock;
class ConfigurationService;
class DataRefreshService;
class DocumentEngine;
class InstitutionCatalogService;
class InstitutionLogoService;
class KeychainService;
class MatterLockManager;
class MatterLockScheduler;
class MatterEntityResolver;
class MatterManager;
class MatterNotificationScheduler;
class MatterSearchService;
class MissedRemindersService;
class NotionClientSyncCoordinator;
class NotionCRMClient;
class NotionDatabaseProbe;
class NotionClientStore;
class NotionMatterStore;
class NotionSchemaService;
class NotionTransport;
class AddressAutocompletion;
class GeocodingService;
class WeatherService;
class NotificationCenter;
class NotificationHub;
class NotificationStateStore;
class PersonalMatterStore;
class PrecedentPresetService;
class ProcessRunner;
class PythonEnvironmentManager;
class RecentMattersService;
class SetupPackInstaller;
class TemplateManager;
class TemplateValidator;
class ThumbnailService;
class UserDefaults;
struct WorkspaceServices;

// The application's services, made once by area, each area over the ones made before it (core,
// matters, templates, engine, reminders, estate, intake, Notion, dashboard), and handed out by reference. Only the
// logger, the notification hub and the clock are process-wide; everything else lives here and goes, area by area in the
// reverse order, with this object (each service stopping its own background work on the way).
class AppServices final
{
public:
    // Where the services keep their files and what they are told about the process. Empty paths
    // take the application's own places.
    struct Setup
    {
        QString applicationSupport; // AppPaths::appSupportDirectory()
        QString userDefaultsFile;   // the user's own per-user defaults
        QString resources;          // AppPaths::resourcesDirectory()
        QString precedentPresets;   // PrecedentPresetService::defaultStorageURL()
        QString notificationState;  // NotificationStateStore::defaultFileURL()
        QString institutionCatalog; // InstitutionCatalogService::bundledCatalogPath()
        QStringList arguments;      // the process's arguments, program first
        bool unitTestHost = false;  // an in-memory keychain and the test-isolated service name
        // Local fake servers for Notion and the geocoder, honoured only in a test run.
        std::optional<QUrl> notionBaseUrl;
        std::optional<QUrl> geocoderBaseUrl;
        std::optional<QUrl> processingFeedsBaseUrl;
        // Local fake servers for the address search and the weather, honoured only in a test run.
        std::optional<QUrl> addressSearchBaseUrl;
        std::optional<QUrl> weatherBaseUrl;
        // Hands a URL to the desktop (the mail fallback); the caller supplies the desktop's opener.
        EmailService::UrlOpener openUrl;
    };

    AppServices(Setup setup, Clock &clock, NotificationHub &hub);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    Clock &clock() const { return m_clock; }
    NotificationHub &notificationHub() const { return m_hub; }
    UserDefaults &userDefaults() const { return *m_core.userDefaults; }
    KeychainService &keychain() const { return *m_core.keychain; }
    ConfigurationService &configuration() const { return *m_core.configuration; }
    SetupPackInstaller &setupPacks() const { return *m_core.setupPacks; }
    ProcessRunner &processRunner() const { return *m_core.processRunner; }
    PythonEnvironmentManager &pythonEnvironment() const { return *m_core.python; }
    MatterLockManager &locks() const { return *m_matters.locks; }
    MatterLockScheduler &lockScheduler() const { return *m_matters.lockScheduler; }
    MatterManager &matters() const { return *m_matters.matters; }
    MatterSearchService &matterSearch() const { return *m_matters.search; }
    RecentMattersService &recentMatters() const { return *m_matters.recentMatters; }
    // The matters the desktop's actions and search name.
    MatterEntityResolver &matterEntities() const { return *m_matters.entities; }
    PersonalMatterStore &personalMatters() const { return *m_matters.personalMatters; }
    TemplateManager &templates() const { return *m_templates.templates; }
    DocumentEngine &documentEngine() const { return *m_engine.documentEngine; }
    TemplateValidator &templateValidator() const { return *m_engine.templateValidator; }
    EmailService &email() const { return *m_engine.email; }
    // The documents lists' thumbnails, shared by every matter window.
    ThumbnailService &thumbnails() const { return *m_engine.thumbnails; }
    PrecedentPresetService &precedentPresets() const { return *m_engine.precedentPresets; }
    NotificationCenter &notificationCenter() const { return *m_reminders.notificationCenter; }
    NotificationStateStore &notificationState() const { return *m_reminders.notificationState; }
    // Shared so that a write still running when the application quits keeps its store alive.
    std::shared_ptr<NotificationStateStore> notificationStateShared() const { return m_reminders.notificationState; }
    MatterNotificationScheduler &reminderScheduler() const { return *m_reminders.scheduler; }
    MissedRemindersService &missedReminders() const { return *m_reminders.missedReminders; }
    InstitutionCatalogService &institutionCatalog() const { return *m_estate.institutionCatalog; }
    BrandLogoService &brandLogos() const { return *m_estate.brandLogos; }
    InstitutionLogoService &institutionLogos() const { return *m_estate.institutionLogos; }
    // The intestacy calculator's reference-data refresh; null in a test run without a local host.
    DataRefreshService *intestacyDataRefresh() const { return m_estate.intestacyDataRefresh.get(); }
    // What each open matter's document intake is made with.
    IntakeCoordinatorServices intakeServices() const;
    const TestServerLaunchFlags &launchFlags() const { return m_places.flags; }
    // What every open matter's model is given.
    WorkspaceServices workspaceServices() const;
    // Notion: one transport and schema cache for the process; the facade reaches every store.
    NotionTransport &notionTransport() const { return *m_notion.transport; }
    NotionSchemaCache &notionSchemaCache() const { return *m_notion.schemaCache; }
    NotionCRMClient &notionCRM() const { return *m_notion.crm; }
    NotionSchemaService &notionSchema() const;
    NotionClientStore &notionClients() const;
    NotionMatterStore &notionMatters() const;
    NotionClientSyncCoordinator &notionClientSync() const { return *m_notion.clientSync; }
    NotionDatabaseProbe &notionProbe() const { return *m_notion.probe; }
    GeocodingService &geocoding() const { return *m_notion.geocoding; }
    // Address completion for every address field, and the weather the greeting shows (none in a
    // test run that names no local server for them).
    AddressAutocompletion *addressCompletion() const;
    WeatherService *weather() const { return m_addresses.weather.get(); }
    // The dashboard's services; the object also refreshes them for the end of start-up.
    DashboardServices &dashboard() { return m_dashboard; }
    // Diagnostics: the stored reports, the service that makes them, the bundle; and the release notes.
    DiagnosticReportStore &diagnosticReports() const { return *m_system.reports; }
    DiagnosticReportService &diagnosticReporter() const { return *m_system.reporter; }
    DiagnosticsBundleService &diagnosticsBundle() const { return *m_system.bundle; }
    WhatsNewStore &whatsNew() const { return *m_system.whatsNew; }
    // Software updates: the updater, its engine and the open matter editors saved before an install.
    UpdateServices &updates() { return m_updates; }

private:
    // Where the calculators' reference data comes from: the host of the processing-time feeds (its
    // setting), or in a test run only the local host it was given.
    std::optional<QUrl> referenceDataBaseUrl() const;

    // The setup with every empty place filled in.
    struct Places
    {
        explicit Places(Setup setup);
        CoreServices::Places core;
        QString precedentPresets;
        QString notificationState;
        QString institutionCatalog;
        TestServerLaunchFlags flags;
        EmailService::UrlOpener openUrl;
        NotionServices::Places notion;
        AddressServices::Places addresses;
        DashboardServices::Places dashboard;
        SystemServices::Places system;
    };

    Clock &m_clock;
    NotificationHub &m_hub;
    Places m_places;
    // In the order of making; destroyed from the bottom up.
    CoreServices m_core;
    MatterServices m_matters;
    TemplateServices m_templates;
    EngineServices m_engine;
    ReminderServices m_reminders;
    EstateServices m_estate;
    IntakeServices m_intake;
    NotionServices m_notion;
    AddressServices m_addresses;
    DashboardServices m_dashboard;
    SystemServices m_system;
    UpdateServices m_updates;
};
