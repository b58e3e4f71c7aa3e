#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kTransferService = QStringLiteral("svc");
const QString kTransferAccount = QStringLiteral("notion_integration_token");

// Export, import, reset and clearing Notion on a settings service in a temporary folder, with an
// in-memory keychain and a fake clock.
class SettingsTransferTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_store = std::make_shared<InMemorySecretStore>();
        m_keychain = std::make_unique<KeychainService>(m_store, kTransferService);
    }
    void TearDown() override
    {
        m_keychain.reset();
        TempFolderTest::TearDown();
    }

    std::unique_ptr<ConfigurationService> makeService(const QString &relative = QStringLiteral("AppSupport"))
    {
        return std::make_unique<ConfigurationService>(
            path(relative),
            ConfigurationService::Environment{.unitTestHost = false,
                                              .keychain = m_keychain.get(),
                                              .userDefaults = &defaults(),
                                              .homeFolder = path(QStringLiteral("home"))});
    }

    // A settings export file with every required member and nothing optional.
    static QJsonObject minimalFile()
    {
        return QJsonDocument::fromJson(R"({
            "notionAutoTagUserIds": [], "notionAutoTagUserNames": [], "finderColourLabels": {},
            "matterNumberFormat": "pure_sequential", "folderNamingTemplate": "{matterNumber} {surname}",
            "weatherCity": "Perth, Australia", "validateTemplatesOnStartup": true,
            "expandPrecedentFoldersByDefault": true, "defaultMatterFolders": ["Accounts", "Drafts"],
            "starterFiles": [], "exportDate": "2025-02-01T10:11:12Z", "exportedFrom": "office-imac"})")
            .object();
    }
    static QByteArray bytes(const QJsonObject &object) { return QJsonDocument(object).toJson(); }

    static void flushEvents()
    {
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    SharedFakeClock m_clock;
    std::shared_ptr<InMemorySecretStore> m_store;
    std::unique_ptr<KeychainService> m_keychain;
};

TEST_F(SettingsTransferTest, ExportWritesTheShareableSettingsAndImportAppliesThemElsewhere)
{
    auto source = makeService(QStringLiteral("machineA"));
    source->assignMattersRootPath(QStringLiteral("/srv/practice/Matters"));
    source->assignFinalisedMattersRootPath(QStringLiteral("/srv/practice/Finalised"));
    source->setNotionClientsDatabaseId(QStringLiteral("clients-db"));
    source->setNotionMattersDatabaseId(QStringLiteral("matters-db"));
    source->setNotionAutoTagUserIds({QStringLiteral("u1"), QStringLiteral("u2")});
    source->setNotionAutoTagUserNames({QStringLiteral("Ann")});
    source->setFinderColourLabels({{QStringLiteral("Ann"), 2}});
    source->setMatterNumberFormat(MatterNumberFormat::yearShortSequential);
    source->setNextSequentialNumber(77);
    source->setResetMatterNumbersYearly(true);
    source->setWeatherCity(QStringLiteral("Hobart, Australia"));
    source->setStarterFiles({StarterFile::make(QStringLiteral("000 General/Costs.docx"), QStringLiteral("Accounts"))});

    LogCapture log;
    const QString exported = path(QStringLiteral("export.json"));
    ASSERT_TRUE(source->exportSettings(exported));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Settings exported to: ") + exported), 1);

    const QByteArray text = readFile(QStringLiteral("export.json"));
    EXPECT_TRUE(text.contains("\n    \"")); // indented
    const QJsonObject file = QJsonDocument::fromJson(text).object();
    const QStringList keys{QStringLiteral("defaultMatterFolders"),
                           QStringLiteral("expandPrecedentFoldersByDefault"),
                           QStringLiteral("exportDate"),
                           QStringLiteral("exportedFrom"),
                           QStringLiteral("finderColourLabels"),
                           QStringLiteral("folderNamingTemplate"),
                           QStringLiteral("matterNumberFormat"),
                           QStringLiteral("mattersRootPath"),
                           QStringLiteral("notionAutoTagUserIds"),
                           QStringLiteral("notionAutoTagUserNames"),
                           QStringLiteral("notionClientsDatabaseId"),
                           QStringLiteral("notionMattersDatabaseId"),
                           QStringLiteral("resetMatterNumbersYearly"),
                           QStringLiteral("starterFiles"),
                           QStringLiteral("validateTemplatesOnStartup"),
                           QStringLiteral("weatherCity")};
    EXPECT_EQ(file.keys(), keys);
    qsizetype previous = -1;
    for (const QString &key : keys) { // written in this order
        const qsizetype at = text.indexOf(QByteArray("\n    \"" + key.toUtf8() + "\":"));
        EXPECT_GT(at, previous) << key.toStdString();
        previous = at;
    }
    // Neither the machine's own state nor an empty watcher list travels.
    for (const char *absent : {"notionLeadsDefaultWatcherIds", "finalisedMattersRootPath", "nextSequentialNumber",
                               "templatesRootPath", "notionLeadsDatabaseId"})
        EXPECT_FALSE(file.contains(QLatin1String(absent))) << absent;
    EXPECT_EQ(file.value(QStringLiteral("exportDate")), QStringLiteral("2025-03-04T05:06:07Z"));
    EXPECT_EQ(file.value(QStringLiteral("matterNumberFormat")), QStringLiteral("year_short_sequential"));
    EXPECT_EQ(file.value(QStringLiteral("starterFiles")).toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("sourcePath"), QStringLiteral("000 General/Costs.docx")},
                           {QStringLiteral("destinationFolder"), QStringLiteral("Accounts")}}));
    EXPECT_FALSE(file.value(QStringLiteral("exportedFrom")).toString().isEmpty());

    auto target = makeService(QStringLiteral("machineB"));
    target->setNotionLeadsDefaultWatcherIds({QStringLiteral("w9")});
    QSignalSpy weather(target.get(), &ConfigurationService::weatherCityChanged);
    const ConfigurationService::ImportResult summary = target->importSettings(text);
    ASSERT_TRUE(summary) << summary.error().description.toStdString();
    EXPECT_EQ(*summary,
              QStringLiteral("Imported: Notion Clients DB, Notion Matters DB, Notion auto-tag users, "
                             "Folder colour labels, Matter number format, Folder naming template, "
                             "Weather city, Display settings, Default matter folders, Starter files\n\n"
                             "Paths were not imported (require re-selection for security access):\n"
                             "Matters path reference: /srv/practice/Matters"));
    EXPECT_EQ(weather.count(), 1);
    EXPECT_EQ(target->mattersRootPath(), std::nullopt);
    EXPECT_EQ(target->notionAutoTagUserIds(), (QStringList{QStringLiteral("u1"), QStringLiteral("u2")}));
    EXPECT_EQ(target->notionAutoTagUserNames(), QStringList{QStringLiteral("Ann")});
    EXPECT_EQ(target->notionLeadsDefaultWatcherIds(), QStringList{QStringLiteral("w9")});
    EXPECT_EQ(target->matterNumberFormat(), MatterNumberFormat::yearShortSequential);
    EXPECT_TRUE(target->resetMatterNumbersYearly());
    EXPECT_EQ(target->nextSequentialNumber(), 1);
    ASSERT_EQ(target->starterFiles().size(), 1);
    EXPECT_EQ(target->starterFiles()[0].sourcePath, QStringLiteral("000 General/Costs.docx"));
    EXPECT_NE(target->starterFiles()[0].id, source->starterFiles()[0].id);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Settings imported: Notion Clients DB, Notion Matters DB, Notion auto-tag "
                                       "users, Folder colour labels, Matter number format, Folder naming template, "
                                       "Weather city, Display settings, Default matter folders, Starter files")),
              1);
    // Saved: a fresh start on machine B has the imported values.
    EXPECT_EQ(makeService(QStringLiteral("machineB"))->weatherCity(), QStringLiteral("Hobart, Australia"));
}

TEST_F(SettingsTransferTest, ImportOfAMinimalFileAppliesTheAlwaysGroupsOnly)
{
    auto config = makeService();
    const QList<StarterFile> starters = config->starterFiles();
    config->setNotionClientsDatabaseId(QStringLiteral("keep"));

    QJsonObject file = minimalFile();
    file.insert(QStringLiteral("matterNumberFormat"), QStringLiteral("year_sequential ")); // not a format
    file.insert(QStringLiteral("templatesRootPath"), QStringLiteral("/Volumes/Share/Templates"));
    const ConfigurationService::ImportResult summary = config->importSettings(bytes(file));
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary,
              QStringLiteral("Imported: Folder naming template, Weather city, Display settings, "
                             "Default matter folders\n\n"
                             "Paths were not imported (require re-selection for security access):\n"
                             "Templates path reference: /Volumes/Share/Templates"));
    EXPECT_EQ(config->starterFiles(), starters); // an empty list keeps the current starter files
    EXPECT_EQ(config->notionClientsDatabaseId(), QStringLiteral("keep"));
    EXPECT_EQ(config->matterNumberFormat(), MatterNumberFormat::yearSequential);
    EXPECT_EQ(config->templatesRootPath(), std::nullopt);
    EXPECT_TRUE(config->validateTemplatesOnStartup());

    file = minimalFile();
    file.insert(QStringLiteral("defaultMatterFolders"), QJsonArray());
    file.insert(QStringLiteral("notionLeadsDefaultWatcherIds"), QJsonArray());
    ASSERT_TRUE(config->importSettings(bytes(file)));
    EXPECT_EQ(config->defaultMatterFolders(), QStringList()); // an empty list empties the folders
    EXPECT_EQ(config->matterNumberFormat(), MatterNumberFormat::pureSequential);
}

TEST_F(SettingsTransferTest, ImportRefusesAFileThatDoesNotDecodeAndChangesNothing)
{
    auto config = makeService();
    config->setWeatherCity(QStringLiteral("Darwin"));
    ASSERT_TRUE(config->save());
    const ConfigurationSettings before = config->settings();
    const QByteArray stored = readFile(QStringLiteral("AppSupport/config.json"));

    struct Case
    {
        const char *name;
        std::function<QByteArray()> file;
    };
    const auto without = [](const char *key) {
        QJsonObject file = minimalFile();
        file.remove(QLatin1String(key));
        return bytes(file);
    };
    const auto with = [](const char *key, const QJsonValue &value) {
        QJsonObject file = minimalFile();
        file.insert(QLatin1String(key), value);
        return bytes(file);
    };
    const QList<Case> cases{
        {"no weatherCity", [&] { return without("weatherCity"); }},
        {"no exportDate", [&] { return without("exportDate"); }},
        {"no starterFiles", [&] { return without("starterFiles"); }},
        {"null weatherCity", [&] { return with("weatherCity", QJsonValue::Null); }},
        {"number as folder list", [&] { return with("defaultMatterFolders", 3); }},
        {"label not an integer",
         [&] {
             return with("finderColourLabels", QJsonObject{{QStringLiteral("A"), 1.5}});
         }},
        {"watcher ids not a list", [&] { return with("notionLeadsDefaultWatcherIds", QStringLiteral("w1")); }},
        {"starter file without folder",
         [&] {
             return with("starterFiles", QJsonArray{QJsonObject{{QStringLiteral("sourcePath"), QStringLiteral("a")}}});
         }},
        {"fractional seconds", [&] { return with("exportDate", QStringLiteral("2025-02-01T10:11:12.5Z")); }},
        {"date without zone", [&] { return with("exportDate", QStringLiteral("2025-02-01T10:11:12")); }},
        {"not JSON", [] { return QByteArray("{\"weatherCity\": "); }},
        {"a JSON array", [] { return QByteArray("[]"); }},
    };
    QSignalSpy anyChange(config.get(), &ConfigurationService::folderNamingTemplateChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigurationService::ImportResult result = config->importSettings(c.file());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, ConfigurationService::ImportError::Kind::Decoding);
        EXPECT_FALSE(result.error().description.isEmpty());
    }
    EXPECT_EQ(config->settings(), before);
    EXPECT_EQ(anyChange.count(), 0);
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/config.json")), stored);
}

TEST_F(SettingsTransferTest, ImportWhoseSaveFailsKeepsTheValuesInMemory)
{
    auto config = makeService();
    ASSERT_TRUE(QDir().mkpath(config->configURL())); // a folder where the file should go
    LogCapture log;
    const ConfigurationService::ImportResult result = config->importSettings(bytes(minimalFile()));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ConfigurationService::ImportError::Kind::Save);
    EXPECT_TRUE(result.error().description.contains(config->configURL()));
    EXPECT_EQ(config->weatherCity(), QStringLiteral("Perth, Australia"));
    EXPECT_FALSE(log.contains(QStringLiteral("Settings imported: ")));
}

TEST_F(SettingsTransferTest, ResetReturnsToFirstRunStateAndRemovesEveryTrace)
{
    auto config = makeService();
    config->assignMattersRootPath(QStringLiteral("/srv/m"));
    config->assignFinalisedMattersRootPath(QStringLiteral("/srv/f"));
    config->setNotionClientsDatabaseId(QStringLiteral("c"));
    config->setNotionAutoTagUserIds({QStringLiteral("u")});
    config->setPnmWatchersDriftNoticeNeeded(true);
    config->setMatterNumberFormat(MatterNumberFormat::pureSequential);
    config->setNextSequentialNumber(40);
    config->setWeatherCity(QStringLiteral("Perth"));
    config->setScreeningDataBaseURL(QStringLiteral("https://example.invalid/"));
    config->setDefaultMatterFolders({});
    config->setStarterFiles({});
    config->setMatterRemindersEnabled(false);
    ASSERT_TRUE(config->save());
    const QByteArray stored = readFile(QStringLiteral("AppSupport/config.json"));
    writeFile(QStringLiteral("AppSupport/python/.setup_complete"), "1");
    const QString container = QStringLiteral(
        "home/Library/Containers/net.brenquist.VelloxDevoz/Data/Library/Application Support/VelloxDevoz/config.json");
    writeFile(container, "{}");
    m_store->setItem(kTransferService, kTransferAccount, "secret-token");

    UserDefaults &store = defaults();
    const QStringList removed{QStringLiteral("hasCompletedOnboarding"),
                              QStringLiteral("hasAcceptedTerms"),
                              QStringLiteral("termsAcceptedDate"),
                              QStringLiteral("termsAcceptedVersion"),
                              QStringLiteral("matterNumbersByYear_2025"),
                              QStringLiteral("matterNumbersByYear_2031"),
                              QStringLiteral("matterNumbersByYear"),
                              QStringLiteral("matterNumberSequential"),
                              QStringLiteral("SecurityScopedBookmarks"),
                              QStringLiteral("recentMatterBookmarks"),
                              QStringLiteral("pinnedMatterBookmarks"),
                              QStringLiteral("recentMatters"),
                              QStringLiteral("pinnedMatters"),
                              QStringLiteral("NSWindow Frame Home"),
                              QStringLiteral("NSSplitView Subview Frames Workspace")};
    for (const QString &key : removed)
        store.setString(key, QStringLiteral("x"));
    store.setInteger(QStringLiteral("lastMatterNumber"), 12);
    // What the defaults table keeps through a reset (window state, notification authorisation, ...).
    QStringList kept;
    for (const UserDefaultKey &row : UserDefaultKeys::all()) {
        if (row.reset == UserDefaultKey::Reset::Kept)
            kept.append(row.key());
    }
    ASSERT_FALSE(kept.isEmpty());
    for (const QString &key : kept)
        store.setString(key, QStringLiteral("kept"));
    store.sync();

    QSignalSpy weather(config.get(), &ConfigurationService::weatherCityChanged);
    LogCapture log;
    ASSERT_TRUE(config->resetAllSettings());

    // Backed up beside config.json under the local time of the reset (the test runs in UTC).
    const QString backup = path(QStringLiteral("AppSupport/config-backup-20250304-050607.json"));
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/config-backup-20250304-050607.json")), stored);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Config backed up to: ") + backup), 1);

    ConfigurationSettings expected;
    expected.matterRemindersEnabled = false; // kept in memory until the next start
    EXPECT_EQ(config->settings(), expected);
    EXPECT_EQ(weather.count(), 1);

    EXPECT_FALSE(QFile::exists(config->configURL()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("AppSupport/python"))));
    EXPECT_FALSE(QFile::exists(path(container)));
    for (const QString &key : removed)
        EXPECT_FALSE(store.contains(key)) << key.toStdString();
    EXPECT_EQ(store.integerValue(QStringLiteral("lastMatterNumber")), 12);
    for (const QString &key : kept)
        EXPECT_EQ(store.stringValue(key), QStringLiteral("kept")) << key.toStdString();
    flushEvents();
    EXPECT_EQ(m_store->item(kTransferService, kTransferAccount), std::nullopt);

    for (const QString &line :
         QStringList{QStringLiteral("Deleted config file: ") + config->configURL(),
                     QStringLiteral("Deleted Python environment: ") + path(QStringLiteral("AppSupport/python")),
                     QStringLiteral("Deleted alternate config file: ") + path(container),
                     QStringLiteral("All settings reset to factory defaults")})
        EXPECT_EQ(log.count(QStringLiteral("INFO"), line), 1) << line.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("secret-token")));
}

TEST_F(SettingsTransferTest, ResetWithoutASettingsFileStillClearsTheRest)
{
    auto config = makeService(QStringLiteral("elsewhere"));
    // config.json of the application folder is a stray here: this service keeps its file elsewhere.
    writeFile(QStringLiteral("AppSupport/config.json"), "{}");
    writeFile(QStringLiteral("elsewhere/python/marker"), "1");
    defaults().setBool(QStringLiteral("hasAcceptedTerms"), true);
    LogCapture log;
    ASSERT_TRUE(config->resetAllSettings());
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).entryList({QStringLiteral("config-backup-*")}).isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("Config backed up to: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Deleted config file: ")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/python"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("AppSupport/config.json"))));
    EXPECT_FALSE(defaults().contains(QStringLiteral("hasAcceptedTerms")));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("All settings reset to factory defaults")), 1);
}

TEST_F(SettingsTransferTest, ResetRemovesALinkedPythonFolderButNotWhatItPointsTo)
{
    auto config = makeService();
    writeFile(QStringLiteral("elsewhere/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("AppSupport/python"))));
    ASSERT_TRUE(config->resetAllSettings());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("AppSupport/python"))).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("elsewhere/keep.txt")), QByteArray("keep"));
}

TEST_F(SettingsTransferTest, ResetWhoseSettingsFileCannotBeRemovedStopsAfterResettingMemory)
{
    auto config = makeService();
    config->setWeatherCity(QStringLiteral("Perth"));
    ASSERT_TRUE(QDir().mkpath(config->configURL() + QStringLiteral("/inside"))); // cannot be removed as a file
    writeFile(QStringLiteral("AppSupport/python/marker"), "1");
    defaults().setBool(QStringLiteral("hasAcceptedTerms"), true);
    m_store->setItem(kTransferService, kTransferAccount, "token");

    LogCapture log;
    const ConfigurationService::SaveResult reset = config->resetAllSettings();
    ASSERT_FALSE(reset);
    EXPECT_TRUE(reset.error().message.contains(config->configURL()));
    EXPECT_EQ(config->weatherCity(), QStringLiteral("Sydney, Australia"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("AppSupport/python/marker"))));
    EXPECT_TRUE(defaults().contains(QStringLiteral("hasAcceptedTerms")));
    flushEvents();
    EXPECT_TRUE(m_store->item(kTransferService, kTransferAccount).has_value());
    EXPECT_FALSE(log.contains(QStringLiteral("All settings reset to factory defaults")));
}

TEST_F(SettingsTransferTest, ClearingNotionEmptiesItsSettingsDeletesTheTokenAndSaves)
{
    auto config = makeService();
    config->setNotionClientsDatabaseId(QStringLiteral("c"));
    config->setNotionMattersDatabaseId(QStringLiteral("m"));
    config->setNotionLeadsDatabaseId(QStringLiteral("l"));
    config->setNotionAutoTagUserIds({QStringLiteral("u")});
    config->setNotionAutoTagUserNames({QStringLiteral("Ann")});
    config->setNotionLeadsDefaultWatcherIds({QStringLiteral("w")});
    config->setPnmWatchersDriftNoticeNeeded(true);
    config->setWeatherCity(QStringLiteral("Perth"));

    for (const bool tokenStored : {true, false}) {
        SCOPED_TRACE(tokenStored ? "token stored" : "no token");
        if (tokenStored)
            m_store->setItem(kTransferService, kTransferAccount, "token");
        LogCapture log;
        ASSERT_TRUE(config->clearNotionSettings());
        ConfigurationSettings expected;
        expected.weatherCity = QStringLiteral("Perth");
        EXPECT_EQ(config->settings(), expected);
        EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Notion settings cleared")), 1);
        const QJsonObject saved = QJsonDocument::fromJson(readFile(QStringLiteral("AppSupport/config.json"))).object();
        EXPECT_FALSE(saved.contains(QStringLiteral("notion_clients_database_id")));
        EXPECT_EQ(saved.value(QStringLiteral("weather_city")), QStringLiteral("Perth"));
        flushEvents();
        EXPECT_EQ(m_store->item(kTransferService, kTransferAccount), std::nullopt);
    }
}
} // namespace
