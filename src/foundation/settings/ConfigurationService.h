#pragma once

#include "foundation/errors/UserFacingError.h"
#include "foundation/settings/ConfigurationError.h"
#include "foundation/settings/ConfigurationSettings.h"
#include "foundation/settings/SettingDescriptor.h"
#include "foundation/settings/ShareableSettings.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QFuture>
#include <QObject>

#include <tl/expected.hpp>

#include <functional>
#include <optional>
#include <type_traits>

class Clock;
class KeychainService;
class UserDefaults;

// What the settings service consults besides its folder.
struct ConfigurationEnvironment
{
    std::optional<TestServerLaunchFlags> launchFlags; // none: no test launch flags
    std::optional<bool> unitTestHost;                 // AppPaths::isRunningUnitTests()
    KeychainService *keychain = nullptr;              // the Notion token's store; none: no token
    UserDefaults *userDefaults = nullptr;             // what a full reset also clears; none: nothing
    Clock *clock = nullptr;            // dates set-aside files and shared snapshots; none (tests): Clock::shared()
    std::optional<QString> homeFolder; // QDir::homePath()
    // How config.json is written; none: writeFileAtomically. Tests make a save fail with it.
    std::function<tl::expected<void, UserFacingError>(const QString &path, const QByteArray &data)> writeFile;
};

// The practice-wide settings of this machine, kept in config.json in the application folder.
// Bound to the main thread. Every setting is a property with a change signal that fires only when
// the value changes; writing a property changes memory only, and whoever changes settings calls
// save() (the three saving path setters do so themselves).
//
// Tests construct one on a temporary folder:
//     ConfigurationService config(path(QStringLiteral("AppSupport")), {.unitTestHost = false});
// and hand it to the services that need it.
class ConfigurationService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigurationService)

    Q_PROPERTY(std::optional<QString> mattersRootPath READ mattersRootPath WRITE assignMattersRootPath NOTIFY
                   mattersRootPathChanged)
    Q_PROPERTY(std::optional<QString> finalisedMattersRootPath READ finalisedMattersRootPath WRITE
                   assignFinalisedMattersRootPath NOTIFY finalisedMattersRootPathChanged)
    Q_PROPERTY(std::optional<QString> templatesRootPath READ templatesRootPath WRITE assignTemplatesRootPath NOTIFY
                   templatesRootPathChanged)
    Q_PROPERTY(std::optional<QString> notionClientsDatabaseId READ notionClientsDatabaseId WRITE
                   setNotionClientsDatabaseId NOTIFY notionClientsDatabaseIdChanged)
    Q_PROPERTY(std::optional<QString> notionMattersDatabaseId READ notionMattersDatabaseId WRITE
                   setNotionMattersDatabaseId NOTIFY notionMattersDatabaseIdChanged)
    Q_PROPERTY(std::optional<QString> notionLeadsDatabaseId READ notionLeadsDatabaseId WRITE setNotionLeadsDatabaseId
                   NOTIFY notionLeadsDatabaseIdChanged)
    Q_PROPERTY(QStringList notionAutoTagUserIds READ notionAutoTagUserIds WRITE setNotionAutoTagUserIds NOTIFY
                   notionAutoTagUserIdsChanged)
    Q_PROPERTY(QStringList notionAutoTagUserNames READ notionAutoTagUserNames WRITE setNotionAutoTagUserNames NOTIFY
                   notionAutoTagUserNamesChanged)
    Q_PROPERTY(QStringList notionLeadsDefaultWatcherIds READ notionLeadsDefaultWatcherIds WRITE
                   setNotionLeadsDefaultWatcherIds NOTIFY notionLeadsDefaultWatcherIdsChanged)
    Q_PROPERTY(bool pnmWatchersDriftNoticeNeeded READ pnmWatchersDriftNoticeNeeded WRITE setPnmWatchersDriftNoticeNeeded
                   NOTIFY pnmWatchersDriftNoticeNeededChanged)
    Q_PROPERTY(ColourLabels finderColourLabels READ finderColourLabels WRITE setFinderColourLabels NOTIFY
                   finderColourLabelsChanged)
    Q_PROPERTY(MatterNumberFormat matterNumberFormat READ matterNumberFormat WRITE setMatterNumberFormat NOTIFY
                   matterNumberFormatChanged)
    Q_PROPERTY(qint64 nextSequentialNumber READ nextSequentialNumber WRITE setNextSequentialNumber NOTIFY
                   nextSequentialNumberChanged)
    Q_PROPERTY(bool resetMatterNumbersYearly READ resetMatterNumbersYearly WRITE setResetMatterNumbersYearly NOTIFY
                   resetMatterNumbersYearlyChanged)
    Q_PROPERTY(QString folderNamingTemplate READ folderNamingTemplate WRITE setFolderNamingTemplate NOTIFY
                   folderNamingTemplateChanged)
    Q_PROPERTY(QString weatherCity READ weatherCity WRITE setWeatherCity NOTIFY weatherCityChanged)
    Q_PROPERTY(
        qint64 lockSettleSeconds READ lockSettleSeconds WRITE setLockSettleSeconds NOTIFY lockSettleSecondsChanged)
    Q_PROPERTY(QString screeningDataBaseURL READ screeningDataBaseURL WRITE setScreeningDataBaseURL NOTIFY
                   screeningDataBaseURLChanged)
    Q_PROPERTY(QString processingFeedsBaseURL READ processingFeedsBaseURL WRITE setProcessingFeedsBaseURL NOTIFY
                   processingFeedsBaseURLChanged)
    Q_PROPERTY(bool validateTemplatesOnStartup READ validateTemplatesOnStartup WRITE setValidateTemplatesOnStartup
                   NOTIFY validateTemplatesOnStartupChanged)
    Q_PROPERTY(bool matterRemindersEnabled READ matterRemindersEnabled WRITE setMatterRemindersEnabled NOTIFY
                   matterRemindersEnabledChanged)
    Q_PROPERTY(bool institutionRemindersEnabled READ institutionRemindersEnabled WRITE setInstitutionRemindersEnabled
                   NOTIFY institutionRemindersEnabledChanged)
    Q_PROPERTY(bool expandPrecedentFoldersByDefault READ expandPrecedentFoldersByDefault WRITE
                   setExpandPrecedentFoldersByDefault NOTIFY expandPrecedentFoldersByDefaultChanged)
    Q_PROPERTY(QStringList defaultMatterFolders READ defaultMatterFolders WRITE setDefaultMatterFolders NOTIFY
                   defaultMatterFoldersChanged)
    Q_PROPERTY(StarterFiles starterFiles READ starterFiles WRITE setStarterFiles NOTIFY starterFilesChanged)
    Q_PROPERTY(
        QStringList practitionerNames READ practitionerNames WRITE setPractitionerNames NOTIFY practitionerNamesChanged)

public:
    using ColourLabels = QMap<QString, int>;
    using StarterFiles = QList<StarterFile>;
    using SaveResult = tl::expected<void, UserFacingError>;

    using Environment = ConfigurationEnvironment;

    // Why importSettings() failed: the file did not decode (nothing changed), or the settings
    // were applied in memory and could not be saved.
    struct ImportError
    {
        enum class Kind {
            Decoding,
            Save
        };
        Kind kind;
        QString description;
    };
    using ImportResult = tl::expected<QString, ImportError>; // the summary for the user

    // Creates `applicationFolder` and its "Logs" folder (failures show up later as failing saves)
    // and loads `applicationFolder`/config.json.
    explicit ConfigurationService(const QString &applicationFolder, Environment environment = {},
                                  QObject *parent = nullptr);
    ~ConfigurationService() override;

    // Reads config.json into the settings. Never fails; what it finds is logged. A file that
    // cannot be read or parsed is moved aside (kept beside it, the time in its name) so that the
    // next save cannot overwrite it.
    void load();
    // Writes every setting to config.json in one step (the file keeps its previous content on
    // failure). While a root is overridden for a test run, the file keeps the live root.
    SaveResult save();

    // Set the root, log it, then save. The new value stays in memory when saving fails.
    SaveResult setMattersRootPath(const QString &path);
    SaveResult setFinalisedMattersRootPath(const std::optional<QString> &path);
    SaveResult setTemplatesRootPath(const QString &path);

    // The settings export of this machine, dated now.
    ShareableSettings shareableSettings() const;
    // Writes the settings export file (indented JSON, keys sorted) to `destination`.
    SaveResult exportSettings(const QString &destination);
    // Applies a settings export file: refused whole before any change when it does not decode;
    // the folder roots are never taken from it. Saves, then returns the summary ("Imported: ...",
    // with a note naming the paths that were left out).
    ImportResult importSettings(const QByteArray &data);
    // Back to first-run state: backs config.json up beside itself ("config-backup-<local time>.json"),
    // resets every setting in memory, deletes config.json, the Python environment, stray settings
    // files of earlier installations, this user's onboarding, numbering and window defaults and the
    // Notion token. Fails only when config.json cannot be deleted; the rest is then left alone.
    SaveResult resetAllSettings();
    // Disconnects Notion: clears the database ids, user lists and drift notice, deletes the token
    // (a failure is ignored) and saves.
    SaveResult clearNotionSettings();

    // Both the matters and templates roots are set (the finalised root is not required).
    bool isConfigured() const;
    // Notion is usable: not switched off ("--no-notion", unit-test host), both the clients and the
    // matters database ids set (an empty text counts), and a token stored. Finishes at once unless
    // the keychain has to be asked.
    QFuture<bool> isNotionConfigured();

    // Runs `operation` only when the matters root is set; otherwise pathNotConfigured("Matters
    // root path") and the operation never starts. The operation's result (typically a QFuture) is
    // handed back unchanged, failures included.
    template <typename Operation>
    auto withMattersRoot(Operation &&operation) const
    {
        return guarded(m_settings.mattersRootPath.has_value(), QStringLiteral("Matters root path"),
                       std::forward<Operation>(operation));
    }
    // The same over the templates root ("Templates root path").
    template <typename Operation>
    auto withTemplatesRoot(Operation &&operation) const
    {
        return guarded(m_settings.templatesRootPath.has_value(), QStringLiteral("Templates root path"),
                       std::forward<Operation>(operation));
    }

    // The application folder this service keeps its files in.
    QString applicationSupportDirectory() const { return m_applicationFolder; }
    // The path of config.json.
    QString configURL() const { return m_configPath; }

    // Test runs ("--test-server" with "--test-matters-root" / "--test-finalised-root"): creates
    // each scratch folder, points the root at it for this run only and logs the override. Saves
    // made afterwards keep the live roots in config.json.
    void applyTestLaunchFlags(const TestServerLaunchFlags &flags);
    void overrideMattersRootForThisRun(const QString &path);
    void overrideFinalisedMattersRootForThisRun(const QString &path);

    // Every setting at once (as held in memory).
    const ConfigurationSettings &settings() const { return m_settings; }

    std::optional<QString> mattersRootPath() const { return m_settings.mattersRootPath; }
    std::optional<QString> finalisedMattersRootPath() const { return m_settings.finalisedMattersRootPath; }
    std::optional<QString> templatesRootPath() const { return m_settings.templatesRootPath; }
    std::optional<QString> notionClientsDatabaseId() const { return m_settings.notionClientsDatabaseId; }
    std::optional<QString> notionMattersDatabaseId() const { return m_settings.notionMattersDatabaseId; }
    std::optional<QString> notionLeadsDatabaseId() const { return m_settings.notionLeadsDatabaseId; }
    QStringList notionAutoTagUserIds() const { return m_settings.notionAutoTagUserIds; }
    QStringList notionAutoTagUserNames() const { return m_settings.notionAutoTagUserNames; }
    QStringList notionLeadsDefaultWatcherIds() const { return m_settings.notionLeadsDefaultWatcherIds; }
    bool pnmWatchersDriftNoticeNeeded() const { return m_settings.pnmWatchersDriftNoticeNeeded; }
    ColourLabels finderColourLabels() const { return m_settings.finderColourLabels; }
    MatterNumberFormat matterNumberFormat() const { return m_settings.matterNumberFormat; }
    qint64 nextSequentialNumber() const { return m_settings.nextSequentialNumber; }
    bool resetMatterNumbersYearly() const { return m_settings.resetMatterNumbersYearly; }
    QString folderNamingTemplate() const { return m_settings.folderNamingTemplate; }
    QString weatherCity() const { return m_settings.weatherCity; }
    qint64 lockSettleSeconds() const { return m_settings.lockSettleSeconds; }
    QString screeningDataBaseURL() const { return m_settings.screeningDataBaseURL; }
    QString processingFeedsBaseURL() const { return m_settings.processingFeedsBaseURL; }
    bool validateTemplatesOnStartup() const { return m_settings.validateTemplatesOnStartup; }
    bool matterRemindersEnabled() const { return m_settings.matterRemindersEnabled; }
    bool institutionRemindersEnabled() const { return m_settings.institutionRemindersEnabled; }
    bool expandPrecedentFoldersByDefault() const { return m_settings.expandPrecedentFoldersByDefault; }
    QStringList defaultMatterFolders() const { return m_settings.defaultMatterFolders; }
    StarterFiles starterFiles() const { return m_settings.starterFiles; }
    // The practice's practitioners, whom a lead can be given to.
    QStringList practitionerNames() const { return m_settings.practitionerNames; }

    // Plain writers: memory only, no save; they notify only on a change. (The three roots' saving
    // setters are above.)
    void assignMattersRootPath(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::mattersRootPath, value, &ConfigurationService::mattersRootPathChanged);
    }
    void assignFinalisedMattersRootPath(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::finalisedMattersRootPath, value,
               &ConfigurationService::finalisedMattersRootPathChanged);
    }
    void assignTemplatesRootPath(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::templatesRootPath, value, &ConfigurationService::templatesRootPathChanged);
    }
    void setNotionClientsDatabaseId(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::notionClientsDatabaseId, value,
               &ConfigurationService::notionClientsDatabaseIdChanged);
    }
    void setNotionMattersDatabaseId(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::notionMattersDatabaseId, value,
               &ConfigurationService::notionMattersDatabaseIdChanged);
    }
    void setNotionLeadsDatabaseId(const std::optional<QString> &value)
    {
        assign(&ConfigurationSettings::notionLeadsDatabaseId, value,
               &ConfigurationService::notionLeadsDatabaseIdChanged);
    }
    void setNotionAutoTagUserIds(const QStringList &value)
    {
        assign(&ConfigurationSettings::notionAutoTagUserIds, value, &ConfigurationService::notionAutoTagUserIdsChanged);
    }
    void setNotionAutoTagUserNames(const QStringList &value)
    {
        assign(&ConfigurationSettings::notionAutoTagUserNames, value,
               &ConfigurationService::notionAutoTagUserNamesChanged);
    }
    void setNotionLeadsDefaultWatcherIds(const QStringList &value)
    {
        assign(&ConfigurationSettings::notionLeadsDefaultWatcherIds, value,
               &ConfigurationService::notionLeadsDefaultWatcherIdsChanged);
    }
    void setPnmWatchersDriftNoticeNeeded(bool value)
    {
        assign(&ConfigurationSettings::pnmWatchersDriftNoticeNeeded, value,
               &ConfigurationService::pnmWatchersDriftNoticeNeededChanged);
    }
    void setFinderColourLabels(const ColourLabels &value)
    {
        assign(&ConfigurationSettings::finderColourLabels, value, &ConfigurationService::finderColourLabelsChanged);
    }
    void setMatterNumberFormat(MatterNumberFormat value)
    {
        assign(&ConfigurationSettings::matterNumberFormat, value, &ConfigurationService::matterNumberFormatChanged);
    }
    void setNextSequentialNumber(qint64 value)
    {
        assign(&ConfigurationSettings::nextSequentialNumber, value, &ConfigurationService::nextSequentialNumberChanged);
    }
    void setResetMatterNumbersYearly(bool value)
    {
        assign(&ConfigurationSettings::resetMatterNumbersYearly, value,
               &ConfigurationService::resetMatterNumbersYearlyChanged);
    }
    void setFolderNamingTemplate(const QString &value)
    {
        assign(&ConfigurationSettings::folderNamingTemplate, value, &ConfigurationService::folderNamingTemplateChanged);
    }
    void setWeatherCity(const QString &value)
    {
        assign(&ConfigurationSettings::weatherCity, value, &ConfigurationService::weatherCityChanged);
    }
    void setLockSettleSeconds(qint64 value)
    {
        assign(&ConfigurationSettings::lockSettleSeconds, value, &ConfigurationService::lockSettleSecondsChanged);
    }
    void setScreeningDataBaseURL(const QString &value)
    {
        assign(&ConfigurationSettings::screeningDataBaseURL, value, &ConfigurationService::screeningDataBaseURLChanged);
    }
    void setProcessingFeedsBaseURL(const QString &value)
    {
        assign(&ConfigurationSettings::processingFeedsBaseURL, value,
               &ConfigurationService::processingFeedsBaseURLChanged);
    }
    void setValidateTemplatesOnStartup(bool value)
    {
        assign(&ConfigurationSettings::validateTemplatesOnStartup, value,
               &ConfigurationService::validateTemplatesOnStartupChanged);
    }
    void setMatterRemindersEnabled(bool value)
    {
        assign(&ConfigurationSettings::matterRemindersEnabled, value,
               &ConfigurationService::matterRemindersEnabledChanged);
    }
    void setInstitutionRemindersEnabled(bool value)
    {
        assign(&ConfigurationSettings::institutionRemindersEnabled, value,
               &ConfigurationService::institutionRemindersEnabledChanged);
    }
    void setExpandPrecedentFoldersByDefault(bool value)
    {
        assign(&ConfigurationSettings::expandPrecedentFoldersByDefault, value,
               &ConfigurationService::expandPrecedentFoldersByDefaultChanged);
    }
    void setDefaultMatterFolders(const QStringList &value)
    {
        assign(&ConfigurationSettings::defaultMatterFolders, value, &ConfigurationService::defaultMatterFoldersChanged);
    }
    void setPractitionerNames(const QStringList &value)
    {
        assign(&ConfigurationSettings::practitionerNames, value, &ConfigurationService::practitionerNamesChanged);
    }
    void setStarterFiles(const StarterFiles &value)
    {
        assign(&ConfigurationSettings::starterFiles, value, &ConfigurationService::starterFilesChanged);
    }

signals:
    void mattersRootPathChanged();
    void finalisedMattersRootPathChanged();
    void templatesRootPathChanged();
    void notionClientsDatabaseIdChanged();
    void notionMattersDatabaseIdChanged();
    void notionLeadsDatabaseIdChanged();
    void notionAutoTagUserIdsChanged();
    void notionAutoTagUserNamesChanged();
    void notionLeadsDefaultWatcherIdsChanged();
    void pnmWatchersDriftNoticeNeededChanged();
    void finderColourLabelsChanged();
    void matterNumberFormatChanged();
    void nextSequentialNumberChanged();
    void resetMatterNumbersYearlyChanged();
    void folderNamingTemplateChanged();
    void weatherCityChanged();
    void lockSettleSecondsChanged();
    void screeningDataBaseURLChanged();
    void processingFeedsBaseURLChanged();
    void validateTemplatesOnStartupChanged();
    void matterRemindersEnabledChanged();
    void institutionRemindersEnabledChanged();
    void expandPrecedentFoldersByDefaultChanged();
    void defaultMatterFoldersChanged();
    void starterFilesChanged();
    void practitionerNamesChanged();

private:
    template <typename T>
    void assign(T ConfigurationSettings::*member, const T &value, void (ConfigurationService::*changed)())
    {
        const bool differs = !(m_settings.*member == value);
        m_settings.*member = value;
        if (differs)
            emit(this->*changed)();
    }
    // Takes one setting from `source` through its property: notifies when it changed.
    void assignSetting(const SettingDescriptor &setting, const ConfigurationSettings &source);

    template <typename Operation>
    static auto guarded(bool isSet, const QString &name, Operation &&operation)
    {
        using Result = std::invoke_result_t<Operation>;
        using Guarded = tl::expected<Result, ConfigurationError>;
        if (!isSet)
            return Guarded(tl::unexpected(ConfigurationError::pathNotConfigured(name)));
        if constexpr (std::is_void_v<Result>) {
            std::forward<Operation>(operation)();
            return Guarded();
        } else {
            return Guarded(std::forward<Operation>(operation)());
        }
    }

    void moveUnreadableFileAside(const QString &reason);
    // Writes `bytes` to `path` in one step (config.json through the environment's writer when it
    // has one).
    SaveResult writeWhole(const QString &path, const QByteArray &bytes) const;
    KeychainService *keychain() const { return m_environment.keychain; }
    QString homeFolder() const;
    void resetSettingsInMemory();
    void removeLeftoversOfReset();

    const QString m_applicationFolder;
    const QString m_configPath;
    const Environment m_environment;
    Clock &m_clock;
    ConfigurationSettings m_settings;
    // The live roots, kept while a test run overrides them, so that saves never persist the
    // scratch folders.
    std::optional<std::optional<QString>> m_liveMattersRoot;
    std::optional<std::optional<QString>> m_liveFinalisedMattersRoot;
};
