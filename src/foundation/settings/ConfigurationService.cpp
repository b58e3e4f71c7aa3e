#include "foundation/settings/ConfigurationService.h"

#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationFile.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QSysInfo>

#include <atomic>
#include <cstdio>

ConfigurationService::ConfigurationService(const QString &applicationFolder, Environment environment, QObject *parent)
    : QObject(parent), m_applicationFolder(applicationFolder),
      m_configPath(QDir(applicationFolder).filePath(QStringLiteral("config.json"))),
      m_environment(std::move(environment))
{
    // A folder that cannot be made shows up later as a failing save.
    QDir().mkpath(applicationFolder);
    QDir(applicationFolder).mkpath(QStringLiteral("Logs"));
    load();
}

ConfigurationService::~ConfigurationService() = default;

void ConfigurationService::load()
{
    const QString noConfiguration = QStringLiteral("No existing configuration found, using defaults");
    QFile file(m_configPath);
    if (!file.exists()) {
        Logger::shared().info(noConfiguration);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        moveUnreadableFileAside(file.errorString());
        Logger::shared().info(noConfiguration);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    file.close();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        moveUnreadableFileAside(
            parseError.error != QJsonParseError::NoError
                ? QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)
                : QStringLiteral("its top level is not a JSON object"));
        Logger::shared().info(noConfiguration);
        return;
    }

    const ConfigurationFile::ReadOutcome outcome = ConfigurationFile::apply(document.object(), m_settings);
    for (const ConfigurationFile::LogLine &line : outcome.lines)
        Logger::shared().log(line.level, line.text);
    if (outcome.needsSave) {
        if (const SaveResult saved = save(); !saved)
            Logger::shared().error(QStringLiteral("Failed to save config after migration: ") + saved.error().message);
        else
            Logger::shared().info(QStringLiteral("Configuration saved after migration"));
    }
    Logger::shared().info(QStringLiteral("Configuration loaded successfully"));
}

void ConfigurationService::moveUnreadableFileAside(const QString &reason)
{
    // Keep the practice's paths and ids for a person to recover: the next save must not replace them.
    const QString stamp = Clock::shared().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir folder(m_applicationFolder);
    QString target = folder.filePath(QStringLiteral("config-unreadable-%1.json").arg(stamp));
    for (int n = 2; QFile::exists(target); ++n)
        target = folder.filePath(QStringLiteral("config-unreadable-%1-%2.json").arg(stamp).arg(n));
    if (QFile::rename(m_configPath, target)) {
        Logger::shared().error(QStringLiteral("config.json could not be read (") + reason
                               + QStringLiteral("); moved it to ") + target + QStringLiteral(" and using defaults"));
        return;
    }
    Logger::shared().error(QStringLiteral("config.json could not be read (") + reason
                           + QStringLiteral(") and could not be moved to ") + target
                           + QStringLiteral("; using defaults"));
}

ConfigurationService::SaveResult ConfigurationService::save()
{
    ConfigurationSettings stored = m_settings;
    if (m_liveMattersRoot)
        stored.mattersRootPath = *m_liveMattersRoot;
    if (m_liveFinalisedMattersRoot)
        stored.finalisedMattersRootPath = *m_liveFinalisedMattersRoot;

    const QByteArray bytes = ConfigurationFile::serialise(stored);
    const auto written = m_environment.writeFile ? m_environment.writeFile(m_configPath, bytes)
                                                 : writeFileAtomically(m_configPath, bytes);
    if (!written)
        return tl::unexpected(UserFacingError{
            QStringLiteral("Could not write ") + m_configPath + QStringLiteral(": ") + written.error(),
            QStringLiteral("Check that the folder exists and that you may write to it, then try again.")});
    Logger::shared().info(QStringLiteral("Configuration saved successfully"));
    return {};
}

ConfigurationService::SaveResult ConfigurationService::setMattersRootPath(const QString &path)
{
    assignMattersRootPath(path);
    Logger::shared().info(QStringLiteral("Set matters root path: ") + path);
    return save();
}

ConfigurationService::SaveResult ConfigurationService::setFinalisedMattersRootPath(const std::optional<QString> &path)
{
    assignFinalisedMattersRootPath(path);
    Logger::shared().info(QStringLiteral("Set finalised matters root path: ")
                          + path.value_or(QStringLiteral("(cleared)")));
    return save();
}

ConfigurationService::SaveResult ConfigurationService::setTemplatesRootPath(const QString &path)
{
    assignTemplatesRootPath(path);
    Logger::shared().info(QStringLiteral("Set templates root path: ") + path);
    return save();
}

bool ConfigurationService::isConfigured() const
{
    return m_settings.mattersRootPath && m_settings.templatesRootPath;
}

QFuture<bool> ConfigurationService::isNotionConfigured()
{
    const bool noNotion = m_environment.launchFlags && m_environment.launchFlags->noNotion();
    if (noNotion || m_environment.unitTestHost.value_or(AppPaths::isRunningUnitTests()))
        return QtFuture::makeReadyFuture(false);
    if (!m_settings.notionClientsDatabaseId || !m_settings.notionMattersDatabaseId || !keychain())
        return QtFuture::makeReadyFuture(false);
    return keychain()->hasNotionToken();
}

QString ConfigurationService::homeFolder() const
{
    return m_environment.homeFolder.value_or(QDir::homePath());
}

ShareableSettings ConfigurationService::shareableSettings() const
{
    QString machine = QSysInfo::machineHostName();
    if (machine.isEmpty())
        machine = QStringLiteral("Unknown Mac");
    return ShareableSettings::snapshot(m_settings, Clock::shared().now(), machine);
}

ConfigurationService::SaveResult ConfigurationService::exportSettings(const QString &destination)
{
    const QByteArray bytes = shareableSettings().toExportFile();
    if (const auto written = writeFileAtomically(destination, bytes); !written)
        return tl::unexpected(UserFacingError{
            QStringLiteral("Could not write ") + destination + QStringLiteral(": ") + written.error(),
            QStringLiteral("Check that the folder exists and that you may write to it, then try again.")});
    Logger::shared().info(QStringLiteral("Settings exported to: ") + destination);
    return {};
}

ConfigurationService::ImportResult ConfigurationService::importSettings(const QByteArray &data)
{
    const tl::expected<ShareableSettings, JsonDecodeError> decoded = ShareableSettings::decode(data);
    if (!decoded)
        return tl::unexpected(
            ImportError{ImportError::Kind::Decoding,
                        QStringLiteral("The settings file could not be read. ") + decoded.error().description()});
    const ShareableSettings &file = *decoded;

    QStringList imported;
    if (file.notionClientsDatabaseId) {
        setNotionClientsDatabaseId(file.notionClientsDatabaseId);
        imported << QStringLiteral("Notion Clients DB");
    }
    if (file.notionMattersDatabaseId) {
        setNotionMattersDatabaseId(file.notionMattersDatabaseId);
        imported << QStringLiteral("Notion Matters DB");
    }
    if (file.notionLeadsDatabaseId) {
        setNotionLeadsDatabaseId(file.notionLeadsDatabaseId);
        imported << QStringLiteral("Notion Leads DB");
    }
    if (!file.notionAutoTagUserIds.isEmpty()) {
        setNotionAutoTagUserIds(file.notionAutoTagUserIds);
        setNotionAutoTagUserNames(file.notionAutoTagUserNames);
        imported << QStringLiteral("Notion auto-tag users");
    }
    if (file.notionLeadsDefaultWatcherIds && !file.notionLeadsDefaultWatcherIds->isEmpty()) {
        setNotionLeadsDefaultWatcherIds(*file.notionLeadsDefaultWatcherIds);
        imported << QStringLiteral("PNM default watchers");
    }
    if (!file.finderColourLabels.isEmpty()) {
        setFinderColourLabels(file.finderColourLabels);
        imported << QStringLiteral("Finder colour labels");
    }
    if (const std::optional<MatterNumberFormat> format = fromRawValue<MatterNumberFormat>(file.matterNumberFormat)) {
        setMatterNumberFormat(*format);
        imported << QStringLiteral("Matter number format");
    }
    if (file.resetMatterNumbersYearly)
        setResetMatterNumbersYearly(*file.resetMatterNumbersYearly);
    setFolderNamingTemplate(file.folderNamingTemplate);
    imported << QStringLiteral("Folder naming template");
    setWeatherCity(file.weatherCity);
    imported << QStringLiteral("Weather city");
    setValidateTemplatesOnStartup(file.validateTemplatesOnStartup);
    setExpandPrecedentFoldersByDefault(file.expandPrecedentFoldersByDefault);
    imported << QStringLiteral("Display settings");
    setDefaultMatterFolders(file.defaultMatterFolders);
    imported << QStringLiteral("Default matter folders");
    if (!file.starterFiles.isEmpty()) {
        StarterFiles starters;
        for (const ShareableStarterFile &entry : file.starterFiles)
            starters.append(entry.toStarterFile());
        setStarterFiles(starters);
        imported << QStringLiteral("Starter files");
    }
    // The folder roots stay as they are: a path from another machine grants nothing here, and
    // the user picks those folders again.

    if (const SaveResult saved = save(); !saved)
        return tl::unexpected(ImportError{ImportError::Kind::Save, saved.error().message});

    const QString groups = imported.join(QStringLiteral(", "));
    Logger::shared().info(QStringLiteral("Settings imported: ") + groups);
    QString summary = QStringLiteral("Imported: ") + groups;
    if (file.mattersRootPath || file.templatesRootPath) {
        summary += QStringLiteral("\n\nPaths were not imported (require re-selection for security access):");
        if (file.mattersRootPath)
            summary += QStringLiteral("\nMatters path reference: ") + *file.mattersRootPath;
        if (file.templatesRootPath)
            summary += QStringLiteral("\nTemplates path reference: ") + *file.templatesRootPath;
    }
    return summary;
}

ConfigurationService::SaveResult ConfigurationService::resetAllSettings()
{
    const bool hasFile = QFileInfo::exists(m_configPath);
    if (hasFile) {
        const QString stamp = Clock::shared().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString backup =
            QDir(m_applicationFolder).filePath(QStringLiteral("config-backup-") + stamp + QStringLiteral(".json"));
        if (QFile::copy(m_configPath, backup))
            Logger::shared().info(QStringLiteral("Config backed up to: ") + backup);
        else
            Logger::shared().warning(QStringLiteral("Config backup failed: ") + backup);
    }

    resetSettingsInMemory();

    if (hasFile) {
        QFile file(m_configPath);
        if (!file.remove())
            return tl::unexpected(UserFacingError{
                QStringLiteral("Could not delete ") + m_configPath + QStringLiteral(": ") + file.errorString(),
                QStringLiteral("Close any program that has the file open, then try again.")});
        Logger::shared().info(QStringLiteral("Deleted config file: ") + m_configPath);
    }

    removeLeftoversOfReset();

    // A failure to delete the token is ignored; nothing here waits for the keyring.
    if (KeychainService *store = keychain())
        store->deleteNotionToken();
    Logger::shared().info(QStringLiteral("All settings reset to factory defaults"));
    return {};
}

void ConfigurationService::resetSettingsInMemory()
{
    const ConfigurationSettings defaults;
    assignMattersRootPath(std::nullopt);
    assignFinalisedMattersRootPath(std::nullopt);
    assignTemplatesRootPath(std::nullopt);
    // A test run's override ends here too: nothing of the old roots is to be kept.
    m_liveMattersRoot.reset();
    m_liveFinalisedMattersRoot.reset();
    clearNotionSettingsInMemory();
    setFinderColourLabels({});
    setMatterNumberFormat(MatterNumberFormat::yearSequential);
    setNextSequentialNumber(1);
    setResetMatterNumbersYearly(false);
    setFolderNamingTemplate(defaults.folderNamingTemplate);
    setWeatherCity(defaults.weatherCity);
    setScreeningDataBaseURL(defaults.screeningDataBaseURL);
    setValidateTemplatesOnStartup(false);
    setExpandPrecedentFoldersByDefault(false);
    setDefaultMatterFolders(ConfigurationSettings::defaultMatterFoldersList());
    setStarterFiles(StarterFile::defaultStarterFiles());
    // The reminder switches keep their values until the next start, which finds no file.
}

void ConfigurationService::removeLeftoversOfReset()
{
    const QString python = QDir(m_applicationFolder).filePath(QStringLiteral("python"));
    const QFileInfo pythonInfo(python);
    if (pythonInfo.isSymLink() || pythonInfo.exists()) {
        // A link in the folder's place is removed itself; what it points at is left alone.
        const bool removed =
            pythonInfo.isSymLink() || !pythonInfo.isDir() ? QFile::remove(python) : QDir(python).removeRecursively();
        if (removed)
            Logger::shared().info(QStringLiteral("Deleted Python environment: ") + python);
        else
            Logger::shared().warning(QStringLiteral("Could not delete Python environment: ") + python);
    }

    // Settings files that earlier installations left in other places.
    const QStringList strays{
        QDir(AppPaths::appSupportDirectory()).filePath(QStringLiteral("config.json")),
        QDir(homeFolder())
            .filePath(QStringLiteral("Library/Containers/net.brenquist.VelloxDevoz/Data/Library/"
                                     "Application Support/VelloxDevoz/config.json")),
    };
    const QString own = QFileInfo(m_configPath).absoluteFilePath();
    for (const QString &stray : strays) {
        if (QFileInfo(stray).absoluteFilePath() == own || !QFileInfo::exists(stray))
            continue;
        if (QFile::remove(stray))
            Logger::shared().info(QStringLiteral("Deleted alternate config file: ") + stray);
    }

    if (!m_environment.userDefaults)
        return;
    UserDefaults &defaults = *m_environment.userDefaults;
    const QStringList keys{
        QLatin1String(UserDefaults::kHasCompletedOnboarding),
        QLatin1String(UserDefaults::kHasAcceptedTerms),
        QLatin1String(UserDefaults::kTermsAcceptedDate),
        QLatin1String(UserDefaults::kTermsAcceptedVersion),
        UserDefaults::matterNumbersByYearKey(2024),
        UserDefaults::matterNumbersByYearKey(2025),
        UserDefaults::matterNumbersByYearKey(2026),
        QLatin1String(UserDefaults::kMatterNumberSequential),
        QStringLiteral("SecurityScopedBookmarks"),
        QStringLiteral("recentMatterBookmarks"),
        QStringLiteral("pinnedMatterBookmarks"),
        // Where the recent and pinned matters really live.
        QLatin1String(UserDefaults::kRecentMatters),
        QLatin1String(UserDefaults::kPinnedMatters),
    };
    for (const QString &key : keys)
        defaults.remove(key);
    const QStringList prefixes{QStringLiteral("matterNumbers"), QStringLiteral("NSSplitView"),
                               QStringLiteral("NSWindow Frame")};
    for (const QString &key : defaults.allKeys()) {
        for (const QString &prefix : prefixes) {
            if (key.startsWith(prefix)) {
                defaults.remove(key);
                break;
            }
        }
    }
    defaults.sync();
}

void ConfigurationService::clearNotionSettingsInMemory()
{
    setNotionClientsDatabaseId(std::nullopt);
    setNotionMattersDatabaseId(std::nullopt);
    setNotionLeadsDatabaseId(std::nullopt);
    setNotionAutoTagUserIds({});
    setNotionAutoTagUserNames({});
    setNotionLeadsDefaultWatcherIds({});
    setPnmWatchersDriftNoticeNeeded(false);
}

ConfigurationService::SaveResult ConfigurationService::clearNotionSettings()
{
    clearNotionSettingsInMemory();
    // A failure to delete the token is ignored.
    if (KeychainService *store = keychain())
        store->deleteNotionToken();
    if (SaveResult saved = save(); !saved)
        return saved;
    Logger::shared().info(QStringLiteral("Notion settings cleared"));
    return {};
}

void ConfigurationService::applyTestLaunchFlags(const TestServerLaunchFlags &flags)
{
    if (!flags.testServerEnabled())
        return;
    if (const std::optional<QString> root = flags.testMattersRoot()) {
        QDir().mkpath(*root);
        overrideMattersRootForThisRun(*root);
        Logger::shared().warning(QStringLiteral("TEST MODE — matters root overridden to ") + *root
                                 + QStringLiteral(". Live matters root untouched."));
    }
    if (const std::optional<QString> root = flags.testFinalisedRoot()) {
        QDir().mkpath(*root);
        overrideFinalisedMattersRootForThisRun(*root);
        Logger::shared().warning(QStringLiteral("TEST MODE — finalised matters root overridden to ") + *root
                                 + QLatin1Char('.'));
    }
}

void ConfigurationService::overrideMattersRootForThisRun(const QString &path)
{
    if (!m_liveMattersRoot)
        m_liveMattersRoot = m_settings.mattersRootPath;
    assignMattersRootPath(path);
}

void ConfigurationService::overrideFinalisedMattersRootForThisRun(const QString &path)
{
    if (!m_liveFinalisedMattersRoot)
        m_liveFinalisedMattersRoot = m_settings.finalisedMattersRootPath;
    assignFinalisedMattersRootPath(path);
}

template <typename T>
void ConfigurationService::assign(T ConfigurationSettings::*member, const T &value,
                                  void (ConfigurationService::*changed)())
{
    const bool differs = !(m_settings.*member == value);
    m_settings.*member = value;
    if (differs)
        emit(this->*changed)();
}

void ConfigurationService::assignMattersRootPath(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::mattersRootPath, value, &ConfigurationService::mattersRootPathChanged);
}

void ConfigurationService::assignFinalisedMattersRootPath(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::finalisedMattersRootPath, value,
           &ConfigurationService::finalisedMattersRootPathChanged);
}

void ConfigurationService::assignTemplatesRootPath(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::templatesRootPath, value, &ConfigurationService::templatesRootPathChanged);
}

void ConfigurationService::setNotionClientsDatabaseId(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::notionClientsDatabaseId, value,
           &ConfigurationService::notionClientsDatabaseIdChanged);
}

void ConfigurationService::setNotionMattersDatabaseId(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::notionMattersDatabaseId, value,
           &ConfigurationService::notionMattersDatabaseIdChanged);
}

void ConfigurationService::setNotionLeadsDatabaseId(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::notionLeadsDatabaseId, value, &ConfigurationService::notionLeadsDatabaseIdChanged);
}

void ConfigurationService::setNotionAutoTagUserIds(const QStringList &value)
{
    assign(&ConfigurationSettings::notionAutoTagUserIds, value, &ConfigurationService::notionAutoTagUserIdsChanged);
}

void ConfigurationService::setNotionAutoTagUserNames(const QStringList &value)
{
    assign(&ConfigurationSettings::notionAutoTagUserNames, value, &ConfigurationService::notionAutoTagUserNamesChanged);
}

void ConfigurationService::setNotionLeadsDefaultWatcherIds(const QStringList &value)
{
    assign(&ConfigurationSettings::notionLeadsDefaultWatcherIds, value,
           &ConfigurationService::notionLeadsDefaultWatcherIdsChanged);
}

void ConfigurationService::setPnmWatchersDriftNoticeNeeded(bool value)
{
    assign(&ConfigurationSettings::pnmWatchersDriftNoticeNeeded, value,
           &ConfigurationService::pnmWatchersDriftNoticeNeededChanged);
}

void ConfigurationService::setFinderColourLabels(const ColourLabels &value)
{
    assign(&ConfigurationSettings::finderColourLabels, value, &ConfigurationService::finderColourLabelsChanged);
}

void ConfigurationService::setMatterNumberFormat(MatterNumberFormat value)
{
    assign(&ConfigurationSettings::matterNumberFormat, value, &ConfigurationService::matterNumberFormatChanged);
}

void ConfigurationService::setNextSequentialNumber(qint64 value)
{
    assign(&ConfigurationSettings::nextSequentialNumber, value, &ConfigurationService::nextSequentialNumberChanged);
}

void ConfigurationService::setResetMatterNumbersYearly(bool value)
{
    assign(&ConfigurationSettings::resetMatterNumbersYearly, value,
           &ConfigurationService::resetMatterNumbersYearlyChanged);
}

void ConfigurationService::setFolderNamingTemplate(const QString &value)
{
    assign(&ConfigurationSettings::folderNamingTemplate, value, &ConfigurationService::folderNamingTemplateChanged);
}

void ConfigurationService::setWeatherCity(const QString &value)
{
    assign(&ConfigurationSettings::weatherCity, value, &ConfigurationService::weatherCityChanged);
}

void ConfigurationService::setScreeningDataBaseURL(const QString &value)
{
    assign(&ConfigurationSettings::screeningDataBaseURL, value, &ConfigurationService::screeningDataBaseURLChanged);
}

void ConfigurationService::setValidateTemplatesOnStartup(bool value)
{
    assign(&ConfigurationSettings::validateTemplatesOnStartup, value,
           &ConfigurationService::validateTemplatesOnStartupChanged);
}

void ConfigurationService::setMatterRemindersEnabled(bool value)
{
    assign(&ConfigurationSettings::matterRemindersEnabled, value, &ConfigurationService::matterRemindersEnabledChanged);
}

void ConfigurationService::setInstitutionRemindersEnabled(bool value)
{
    assign(&ConfigurationSettings::institutionRemindersEnabled, value,
           &ConfigurationService::institutionRemindersEnabledChanged);
}

void ConfigurationService::setExpandPrecedentFoldersByDefault(bool value)
{
    assign(&ConfigurationSettings::expandPrecedentFoldersByDefault, value,
           &ConfigurationService::expandPrecedentFoldersByDefaultChanged);
}

void ConfigurationService::setDefaultMatterFolders(const QStringList &value)
{
    assign(&ConfigurationSettings::defaultMatterFolders, value, &ConfigurationService::defaultMatterFoldersChanged);
}

void ConfigurationService::setStarterFiles(const StarterFiles &value)
{
    assign(&ConfigurationSettings::starterFiles, value, &ConfigurationService::starterFilesChanged);
}
