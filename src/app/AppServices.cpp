/*
 * Builds the services one after another, handing each the earlier ones it needs as references or
 * plain pointers, and takes them down in exactly the reverse order. Paths left empty in the setup
 * are replaced by the application's own places, and a unit-test host gets a notification centre in
 * memory. Configuration, the process runner and the lock manager are shared by several later
 * services, so moving a line in the constructor can leave a service without something it depends
 * on.
 */
#include "app/AppServices.h"

#include "engine/DocumentEngine.h"
#include "engine/PrecedentPresetService.h"
#include "engine/TemplateValidator.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/process/SystemProcessRunner.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterLockScheduler.h"
#include "matters/MatterManager.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PersonalMatterStore.h"
#include "matters/ProcessIdentity.h"
#include "matters/RecentMattersService.h"
#include "platform/FreedesktopNotificationCenter.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/MissedRemindersService.h"
#include "reminders/NotificationStateStore.h"
#include "templates/TemplateManager.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The fallback is an ordinary argument, so it is worked out even when the value is used. Fine for
// plain path lookups; a fallback with side effects needs a conditional instead.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The application folder, with a warning on standard output when the system offers no data folder
// and a temporary one stands in.
QString applicationSupportFolder()
{
    const QString folder = AppPaths::appSupportDirectory();
    const QString fallback = QDir(QDir::tempPath()).filePath(QLatin1String(AppPaths::kAppFolderName));
    // Both conditions must hold: a system without a data location whose folder came out different
    // from the temporary one gets no warning.
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty() && folder == fallback) {
        const QByteArray line = QStringLiteral("WARNING: Application Support directory not available, using "
                                               "temporary directory: %1\n")
                                    .arg(folder)
                                    .toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    // The warning changes nothing in the result; the caller gets the same folder either way.
    return folder;
}

} // namespace

// The setup is taken by value because its URL opener is moved out below. The path fields are left
// intact and are still read after that move.
AppServices::AppServices(Setup setup, Clock &clock, NotificationHub &hub) : m_clock(clock), m_hub(hub)
{
    // The process logger first, so that everything made after it can log.
    Logger::shared();

    // A conditional and not orDefault, which would call applicationSupportFolder() even when a
    // folder was given and could print its warning needlessly.
    const QString support = setup.applicationSupport.isEmpty() ? applicationSupportFolder() : setup.applicationSupport;
    const QString resources = orDefault(setup.resources, AppPaths::resourcesDirectory());
    // Parsed once, for both the configuration and the indexer.
    const TestServerLaunchFlags flags(setup.arguments);

    m_userDefaults = setup.userDefaultsFile.isEmpty() ? std::make_unique<UserDefaults>()
                                                      : std::make_unique<UserDefaults>(setup.userDefaultsFile);
    // Made before the configuration, which is given a pointer to it.
    m_keychain = KeychainService::forProcess(setup.arguments, setup.unitTestHost);
    // The configuration does not own the keychain or the user defaults it points to; both have to
    // outlive it.
    m_configuration =
        std::make_unique<ConfigurationService>(support,
                                               ConfigurationEnvironment{.launchFlags = flags,
                                                                        .unitTestHost = setup.unitTestHost,
                                                                        .keychain = m_keychain.get(),
                                                                        .userDefaults = m_userDefaults.get()});

    m_processRunner = std::make_unique<SystemProcessRunner>(clock);
    m_python = std::make_unique<PythonEnvironmentManager>(
        *m_processRunner,
        PythonEnvironmentManager::Dependencies{.supportDirectory = support, .resourcesDirectory = resources});

    // One lock manager serves the scheduler, the matters and the templates, so all three work
    // through the same object.
    m_locks = std::make_unique<MatterLockManager>(ProcessIdentity::system(), clock);
    // The root folder is passed as a function, so the scheduler can ask for the current setting
    // instead of keeping the one from start-up. With no root configured it gets an empty string.
    m_lockScheduler = std::make_unique<MatterLockScheduler>(
        *m_locks,
        [configuration = m_configuration.get()] { return configuration->mattersRootPath().value_or(QString()); },
        clock);
    m_matters = std::make_unique<MatterManager>(*m_configuration, *m_locks, *m_userDefaults, clock);
    m_spotlight = std::make_unique<DuplicateReportingSpotlightIndexer>(flags);
    // The indexer is used through this search alone; the class offers no accessor for it.
    m_matterSearch =
        std::make_unique<MatterSearchService>(*m_configuration, MatterMetadataSource::metadataFile(), *m_spotlight);
    m_recentMatters = std::make_unique<RecentMattersService>(*m_userDefaults, hub, clock);
    m_personalMatters =
        std::make_unique<PersonalMatterStore>(QDir(support).filePath(QLatin1String(PersonalMatterStore::kFileName)));

    m_templates = std::make_unique<TemplateManager>(*m_configuration, *m_locks);
    // The interpreter path is asked for once, so the engine and the validator are given the same
    // Python and the same resources.
    const DocumentEngine::Dependencies engineFiles{.pythonExecutable = m_python->pythonExecutableURL(),
                                                   .resourcesDirectory = resources};
    m_documentEngine = std::make_unique<DocumentEngine>(*m_processRunner, *m_configuration, engineFiles);
    m_templateValidator = std::make_unique<TemplateValidator>(*m_processRunner, *m_configuration, engineFiles);
    // The opener is moved from the setup, so setup.openUrl must not be used below this line.
    m_email = std::make_unique<EmailService>(std::move(setup.openUrl), *m_processRunner);
    m_precedentPresets = std::make_unique<PrecedentPresetService>(
        orDefault(setup.precedentPresets, PrecedentPresetService::defaultStorageURL()));

    // Both kinds sit behind NotificationCenter, so the scheduler and the connection below need not
    // know which one was made.
    if (setup.unitTestHost)
        m_notificationCenter = std::make_unique<InMemoryNotificationCenter>();
    else
        m_notificationCenter = std::make_unique<FreedesktopNotificationCenter>(*m_userDefaults, clock);
    // The default follows the support folder chosen above: with "/data/app" it is
    // "/data/app/notifications/state.json", so overriding the support folder alone moves the state
    // file too.
    m_notificationState = std::make_shared<NotificationStateStore>(
        orDefault(setup.notificationState, QDir(support).filePath(QStringLiteral("notifications/state.json"))), clock);
    m_reminderScheduler =
        std::make_unique<MatterNotificationScheduler>(*m_notificationCenter, *m_notificationState, *m_configuration,
                                                      MatterNotificationScheduler::templateSource(*m_templates), clock);
    // Works on the same state store as the scheduler above.
    m_missedReminders = std::make_unique<MissedRemindersService>(*m_notificationState, clock);
    // A reminder the desktop could not show is listed as missed at once.
    QObject::connect(m_notificationCenter.get(), &NotificationCenter::deliveryFailed, m_missedReminders.get(),
                     [missed = m_missedReminders.get()](const NotificationRequest &request) {
                         // The list is the connection's context object, so the connection ends
                         // when the list is destroyed, which happens before the notification
                         // centre goes.
                         missed->recordUndelivered(request.identifier);
                     });
}

// A service added to the constructor needs its reset here at the mirrored place. Without one it
// would still be destroyed as a member, but only after this body has already destroyed the
// services it was built on.
AppServices::~AppServices()
{
    // The users of a service go before it: the reverse of the order of making.
    m_missedReminders.reset();
    m_reminderScheduler.reset();
    // Drops only this object's share; a holder of notificationStateShared() keeps the store alive
    // beyond this point.
    m_notificationState.reset();
    m_notificationCenter.reset();
    m_precedentPresets.reset();
    m_email.reset();
    m_templateValidator.reset();
    m_documentEngine.reset();
    m_templates.reset();
    m_personalMatters.reset();
    m_recentMatters.reset();
    m_matterSearch.reset();
    m_spotlight.reset();
    m_matters.reset();
    // Goes before the locks it works on and before the configuration its root function reads.
    m_lockScheduler.reset();
    m_locks.reset();
    m_python.reset();
    // By now the email service, the validator, the engine and the Python environment, all built
    // over the runner, are gone.
    m_processRunner.reset();
    // Before the keychain and the user defaults, since it holds plain pointers to both.
    m_configuration.reset();
    m_keychain.reset();
    m_userDefaults.reset();
}
