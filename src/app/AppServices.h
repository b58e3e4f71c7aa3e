#pragma once

#include "engine/EmailService.h"

#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class ConfigurationService;
class DocumentEngine;
class DuplicateReportingSpotlightIndexer;
class KeychainService;
class MatterLockManager;
class MatterLockScheduler;
class MatterManager;
class MatterNotificationScheduler;
class MissedRemindersService;
class NotificationCenter;
class NotificationStateStore;
class MatterSearchService;
class NotificationHub;
class PersonalMatterStore;
class PrecedentPresetService;
class ProcessRunner;
class PythonEnvironmentManager;
class RecentMattersService;
class TemplateManager;
class TemplateValidator;
class UserDefaults;

// The composition root: makes the application's services once, in order, each over the ones made
// before it, and hands them out by reference. Only the logger, the notification hub and the clock
// are process-wide; everything else lives here and goes, in the reverse order, with this object
// (each service stopping its own background work on the way).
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
        QStringList arguments;      // the process's arguments, program first
        bool unitTestHost = false;  // an in-memory keychain and the test-isolated service name
        // Hands a URL to the desktop (the mail fallback); the caller supplies the desktop's opener.
        EmailService::UrlOpener openUrl;
    };

    AppServices(Setup setup, Clock &clock, NotificationHub &hub);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    Clock &clock() const { return m_clock; }
    NotificationHub &notificationHub() const { return m_hub; }
    UserDefaults &userDefaults() const { return *m_userDefaults; }
    KeychainService &keychain() const { return *m_keychain; }
    ConfigurationService &configuration() const { return *m_configuration; }
    ProcessRunner &processRunner() const { return *m_processRunner; }
    PythonEnvironmentManager &pythonEnvironment() const { return *m_python; }
    MatterLockManager &locks() const { return *m_locks; }
    MatterLockScheduler &lockScheduler() const { return *m_lockScheduler; }
    MatterManager &matters() const { return *m_matters; }
    MatterSearchService &matterSearch() const { return *m_matterSearch; }
    RecentMattersService &recentMatters() const { return *m_recentMatters; }
    PersonalMatterStore &personalMatters() const { return *m_personalMatters; }
    TemplateManager &templates() const { return *m_templates; }
    DocumentEngine &documentEngine() const { return *m_documentEngine; }
    TemplateValidator &templateValidator() const { return *m_templateValidator; }
    EmailService &email() const { return *m_email; }
    PrecedentPresetService &precedentPresets() const { return *m_precedentPresets; }
    NotificationCenter &notificationCenter() const { return *m_notificationCenter; }
    NotificationStateStore &notificationState() const { return *m_notificationState; }
    // Shared so that a write still running when the application quits keeps its store alive.
    std::shared_ptr<NotificationStateStore> notificationStateShared() const { return m_notificationState; }
    MatterNotificationScheduler &reminderScheduler() const { return *m_reminderScheduler; }
    MissedRemindersService &missedReminders() const { return *m_missedReminders; }

private:
    Clock &m_clock;
    NotificationHub &m_hub;
    // In the order of making; destroyed from the bottom up.
    std::unique_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<KeychainService> m_keychain;
    std::unique_ptr<ConfigurationService> m_configuration;
    std::unique_ptr<ProcessRunner> m_processRunner;
    std::unique_ptr<PythonEnvironmentManager> m_python;
    std::unique_ptr<MatterLockManager> m_locks;
    std::unique_ptr<MatterLockScheduler> m_lockScheduler;
    std::unique_ptr<MatterManager> m_matters;
    std::unique_ptr<DuplicateReportingSpotlightIndexer> m_spotlight;
    std::unique_ptr<MatterSearchService> m_matterSearch;
    std::unique_ptr<RecentMattersService> m_recentMatters;
    std::unique_ptr<PersonalMatterStore> m_personalMatters;
    std::unique_ptr<TemplateManager> m_templates;
    std::unique_ptr<DocumentEngine> m_documentEngine;
    std::unique_ptr<TemplateValidator> m_templateValidator;
    std::unique_ptr<EmailService> m_email;
    std::unique_ptr<PrecedentPresetService> m_precedentPresets;
    // Reminders: the desktop's notification centre (in memory in a unit-test host), the state file,
    // the reconcile and the missed-reminders list.
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::shared_ptr<NotificationStateStore> m_notificationState;
    std::unique_ptr<MatterNotificationScheduler> m_reminderScheduler;
    std::unique_ptr<MissedRemindersService> m_missedReminders;
};
