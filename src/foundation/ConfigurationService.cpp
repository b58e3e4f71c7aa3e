#include "foundation/ConfigurationService.h"

#include "foundation/AppPaths.h"
#include "foundation/Clock.h"
#include "foundation/ConfigurationFile.h"
#include "foundation/KeychainService.h"
#include "foundation/Logger.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QFuture>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<ConfigurationService *> g_replacement{nullptr};

ConfigurationService &defaultService()
{
    static ConfigurationService *service = [] {
        const QString folder = AppPaths::appSupportDirectory();
        const QString fallback = QDir(QDir::tempPath()).filePath(QLatin1String(AppPaths::kAppFolderName));
        if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty() && folder == fallback) {
            const QByteArray line = QStringLiteral("WARNING: Application Support directory not available, using "
                                                   "temporary directory: %1\n")
                                        .arg(folder)
                                        .toLocal8Bit();
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        }
        return new ConfigurationService(folder);
    }();
    return *service;
}
} // namespace

ConfigurationService::ConfigurationService(const QString &applicationFolder, Environment environment, QObject *parent)
    : QObject(parent),
      m_applicationFolder(applicationFolder),
      m_configPath(QDir(applicationFolder).filePath(QStringLiteral("config.json"))),
      m_environment(std::move(environment))
{
    // A folder that cannot be made shows up later as a failing save.
    QDir().mkpath(applicationFolder);
    QDir(applicationFolder).mkpath(QStringLiteral("Logs"));
    load();
}

ConfigurationService::~ConfigurationService() = default;

ConfigurationService &ConfigurationService::shared()
{
    if (ConfigurationService *replacement = g_replacement.load())
        return *replacement;
    return defaultService();
}

void ConfigurationService::setShared(ConfigurationService *service)
{
    g_replacement.store(service);
}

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
        moveUnreadableFileAside(parseError.error != QJsonParseError::NoError
                                    ? QStringLiteral("not valid JSON: %1 at offset %2")
                                          .arg(parseError.errorString())
                                          .arg(parseError.offset)
                                    : QStringLiteral("its top level is not a JSON object"));
        Logger::shared().info(noConfiguration);
        return;
    }

    const ConfigurationFile::ReadOutcome outcome = ConfigurationFile::apply(document.object(), m_settings);
    for (const ConfigurationFile::LogLine &line : outcome.lines)
        Logger::shared().log(line.level, line.text);
    if (outcome.needsSave) {
        if (const SaveResult saved = save(); !saved)
            Logger::shared().error(QStringLiteral("Failed to save config after migration: ") + saved.error());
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
    QSaveFile file(m_configPath);
    const auto failure = [&file, this] {
        return tl::unexpected<QString>(QStringLiteral("Could not write ") + m_configPath + QStringLiteral(": ")
                                       + file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure();
    if (file.write(bytes) != bytes.size()) {
        const auto error = failure();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return failure();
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
    const TestServerLaunchFlags &flags =
        m_environment.launchFlags ? *m_environment.launchFlags : TestServerLaunchFlags::shared();
    if (flags.noNotion() || m_environment.unitTestHost.value_or(AppPaths::isRunningUnitTests()))
        return QtFuture::makeReadyFuture(false);
    if (!m_settings.notionClientsDatabaseId || !m_settings.notionMattersDatabaseId)
        return QtFuture::makeReadyFuture(false);
    KeychainService &keychain = m_environment.keychain ? *m_environment.keychain : KeychainService::shared();
    return keychain.hasNotionToken();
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
    assign(&ConfigurationSettings::mattersRootPath, value,
           &ConfigurationService::mattersRootPathChanged);
}

void ConfigurationService::assignFinalisedMattersRootPath(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::finalisedMattersRootPath, value,
           &ConfigurationService::finalisedMattersRootPathChanged);
}

void ConfigurationService::assignTemplatesRootPath(const std::optional<QString> &value)
{
    assign(&ConfigurationSettings::templatesRootPath, value,
           &ConfigurationService::templatesRootPathChanged);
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
    assign(&ConfigurationSettings::notionLeadsDatabaseId, value,
           &ConfigurationService::notionLeadsDatabaseIdChanged);
}

void ConfigurationService::setNotionAutoTagUserIds(const QStringList &value)
{
    assign(&ConfigurationSettings::notionAutoTagUserIds, value,
           &ConfigurationService::notionAutoTagUserIdsChanged);
}

void ConfigurationService::setNotionAutoTagUserNames(const QStringList &value)
{
    assign(&ConfigurationSettings::notionAutoTagUserNames, value,
           &ConfigurationService::notionAutoTagUserNamesChanged);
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
    assign(&ConfigurationSettings::finderColourLabels, value,
           &ConfigurationService::finderColourLabelsChanged);
}

void ConfigurationService::setMatterNumberFormat(MatterNumberFormat value)
{
    assign(&ConfigurationSettings::matterNumberFormat, value,
           &ConfigurationService::matterNumberFormatChanged);
}

void ConfigurationService::setNextSequentialNumber(int value)
{
    assign(&ConfigurationSettings::nextSequentialNumber, value,
           &ConfigurationService::nextSequentialNumberChanged);
}

void ConfigurationService::setResetMatterNumbersYearly(bool value)
{
    assign(&ConfigurationSettings::resetMatterNumbersYearly, value,
           &ConfigurationService::resetMatterNumbersYearlyChanged);
}

void ConfigurationService::setFolderNamingTemplate(const QString &value)
{
    assign(&ConfigurationSettings::folderNamingTemplate, value,
           &ConfigurationService::folderNamingTemplateChanged);
}

void ConfigurationService::setWeatherCity(const QString &value)
{
    assign(&ConfigurationSettings::weatherCity, value,
           &ConfigurationService::weatherCityChanged);
}

void ConfigurationService::setScreeningDataBaseURL(const QString &value)
{
    assign(&ConfigurationSettings::screeningDataBaseURL, value,
           &ConfigurationService::screeningDataBaseURLChanged);
}

void ConfigurationService::setValidateTemplatesOnStartup(bool value)
{
    assign(&ConfigurationSettings::validateTemplatesOnStartup, value,
           &ConfigurationService::validateTemplatesOnStartupChanged);
}

void ConfigurationService::setMatterRemindersEnabled(bool value)
{
    assign(&ConfigurationSettings::matterRemindersEnabled, value,
           &ConfigurationService::matterRemindersEnabledChanged);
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
    assign(&ConfigurationSettings::defaultMatterFolders, value,
           &ConfigurationService::defaultMatterFoldersChanged);
}

void ConfigurationService::setStarterFiles(const StarterFiles &value)
{
    assign(&ConfigurationSettings::starterFiles, value,
           &ConfigurationService::starterFilesChanged);
}
