#include "foundation/settings/ConfigurationFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A JSON value written as JSON text.
QJsonValue jsonValue(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("{\"v\": ") + text + '}').object().value(QStringLiteral("v"));
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Settings that differ from the defaults everywhere, to tell "unchanged" from "reset".
ConfigurationSettings customised()
{
    ConfigurationSettings s;
    s.mattersRootPath = QStringLiteral("/srv/matters");
    s.finalisedMattersRootPath = QStringLiteral("/srv/finalised");
    s.templatesRootPath = QStringLiteral("/srv/templates");
    s.notionClientsDatabaseId = QStringLiteral("clients-db");
    s.notionMattersDatabaseId = QStringLiteral("matters-db");
    s.notionLeadsDatabaseId = QStringLiteral("leads-db");
    s.notionAutoTagUserIds = {QStringLiteral("u1"), QStringLiteral("u2")};
    s.notionAutoTagUserNames = {QStringLiteral("Ann")};
    s.notionLeadsDefaultWatcherIds = {QStringLiteral("w1")};
    s.pnmWatchersDriftNoticeNeeded = true;
    s.finderColourLabels = {{QStringLiteral("Ann"), 2}, {QStringLiteral("Bo"), 6}};
    s.matterNumberFormat = MatterNumberFormat::yearShortSequential;
    s.nextSequentialNumber = 42;
    s.resetMatterNumbersYearly = true;
    s.folderNamingTemplate = QStringLiteral("{matterNumber} {surname}");
    s.weatherCity = QStringLiteral("Newcastle, Australia");
    s.screeningDataBaseURL = QStringLiteral("https://example.test/data/");
    s.validateTemplatesOnStartup = true;
    s.matterRemindersEnabled = false;
    s.institutionRemindersEnabled = false;
    s.expandPrecedentFoldersByDefault = true;
    s.defaultMatterFolders = {QStringLiteral("Files")};
    s.starterFiles = {StarterFile::make(QStringLiteral("a.xlsx"), QStringLiteral("Files"))};
    return s;
}
} // namespace

TEST(ConfigurationFileTest, DefaultsWriteOnlyTheAlwaysWrittenKeys)
{
    const QJsonObject json = ConfigurationFile::toJson(ConfigurationSettings{});
    EXPECT_EQ(sortedKeys(json),
              QStringLiteral(
                  "default_matter_folders expand_precedent_folders_by_default folder_naming_template "
                  "institution_reminders_enabled lock_settle_seconds matter_number_format matter_reminders_enabled "
                  "next_sequential_number pnm_watchers_drift_notice_needed processing_feeds_base_url "
                  "reset_matter_numbers_yearly screening_data_base_url starter_files "
                  "validate_templates_on_startup weather_city")
                  .split(QLatin1Char(' ')));
    EXPECT_EQ(json.value(QStringLiteral("matter_number_format")), QStringLiteral("year_sequential"));
    EXPECT_EQ(json.value(QStringLiteral("next_sequential_number")), 1);
    EXPECT_EQ(json.value(QStringLiteral("pnm_watchers_drift_notice_needed")), false);
    EXPECT_EQ(json.value(QStringLiteral("reset_matter_numbers_yearly")), false);
    EXPECT_EQ(json.value(QStringLiteral("validate_templates_on_startup")), false);
    EXPECT_EQ(json.value(QStringLiteral("matter_reminders_enabled")), true);
    EXPECT_EQ(json.value(QStringLiteral("institution_reminders_enabled")), true);
    EXPECT_EQ(json.value(QStringLiteral("expand_precedent_folders_by_default")), false);
    EXPECT_EQ(json.value(QStringLiteral("folder_naming_template")),
              QStringLiteral("{matterNumber} - {surname} {givenName} - {matter.name}"));
    EXPECT_EQ(json.value(QStringLiteral("weather_city")), QStringLiteral("Sydney, Australia"));
    EXPECT_TRUE(
        json.value(QStringLiteral("screening_data_base_url")).toString().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(json.value(QStringLiteral("default_matter_folders")),
              jsonValue(R"(["Accounts", "Working Documents", "Correspondence", "Important Documents"])"));
    EXPECT_EQ(json.value(QStringLiteral("starter_files")),
              jsonValue(R"([{"source_path": "000 General/Office_Accounting.xlsx", "destination_folder": "Accounts",
                             "description": "Office accounting spreadsheet"}])"));
}

TEST(ConfigurationFileTest, OptionalKeysAppearOnlyWhenSet)
{
    ConfigurationSettings s = customised();
    QJsonObject json = ConfigurationFile::toJson(s);
    EXPECT_EQ(json.value(QStringLiteral("matters_root_path")), QStringLiteral("/srv/matters"));
    EXPECT_EQ(json.value(QStringLiteral("notion_auto_tag_user_names")),
              jsonValue(R"(["Ann"])")); // with the ids, any length
    EXPECT_EQ(json.value(QStringLiteral("finder_colour_labels")), jsonValue(R"({"Ann": 2, "Bo": 6})"));
    EXPECT_EQ(json.value(QStringLiteral("starter_files")),
              jsonValue(R"([{"source_path": "a.xlsx", "destination_folder": "Files"}])"));

    s.notionAutoTagUserIds.clear(); // the names go too, though not empty
    s.finalisedMattersRootPath.reset();
    s.notionLeadsDatabaseId = QString(); // set but empty: still written
    s.starterFiles.clear();
    s.defaultMatterFolders.clear();
    json = ConfigurationFile::toJson(s);
    EXPECT_FALSE(json.contains(QStringLiteral("notion_auto_tag_user_ids")));
    EXPECT_FALSE(json.contains(QStringLiteral("notion_auto_tag_user_names")));
    EXPECT_FALSE(json.contains(QStringLiteral("finalised_matters_root_path")));
    EXPECT_EQ(json.value(QStringLiteral("notion_leads_database_id")), QString());
    EXPECT_EQ(json.value(QStringLiteral("starter_files")), QJsonArray());
    EXPECT_EQ(json.value(QStringLiteral("default_matter_folders")), QJsonArray());
}

TEST(ConfigurationFileTest, RoundTripKeepsEverySettingButStarterIds)
{
    const ConfigurationSettings original = customised();
    ConfigurationSettings loaded;
    ConfigurationFile::apply(ConfigurationFile::toJson(original), loaded);
    ASSERT_EQ(loaded.starterFiles.size(), 1);
    EXPECT_NE(loaded.starterFiles[0].id, original.starterFiles[0].id); // ids are never stored
    loaded.starterFiles[0].id = original.starterFiles[0].id;
    EXPECT_EQ(loaded, original);
}

TEST(ConfigurationFileTest, ReadingToleratesWrongTypesKeyByKey)
{
    using Check = std::function<void(const ConfigurationSettings &)>;
    struct Case
    {
        const char *name;
        const char *json;
        Check check;
    };
    const ConfigurationSettings before = customised();
    const QList<Case> cases{
        {"null matters root leaves it", R"({"matters_root_path": null})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.mattersRootPath, before.mattersRootPath); }},
        {"numeric templates root leaves it", R"({"templates_root_path": 5})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.templatesRootPath, before.templatesRootPath); }},
        {"null clients id clears it", R"({"notion_clients_database_id": null})",
         [](const ConfigurationSettings &s) { EXPECT_FALSE(s.notionClientsDatabaseId); }},
        {"missing Notion ids and lists clear them", R"({})",
         [](const ConfigurationSettings &s) {
             EXPECT_FALSE(s.notionMattersDatabaseId);
             EXPECT_FALSE(s.notionLeadsDatabaseId);
             EXPECT_TRUE(s.notionAutoTagUserIds.isEmpty());
             EXPECT_TRUE(s.notionAutoTagUserNames.isEmpty());
             EXPECT_TRUE(s.notionLeadsDefaultWatcherIds.isEmpty());
         }},
        {"list with a number clears it", R"({"notion_auto_tag_user_ids": ["a", 1]})",
         [](const ConfigurationSettings &s) { EXPECT_TRUE(s.notionAutoTagUserIds.isEmpty()); }},
        {"unknown format text gives yearSequential", R"({"matter_number_format": "yearly"})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.matterNumberFormat, MatterNumberFormat::yearSequential); }},
        {"numeric format leaves it", R"({"matter_number_format": 2})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.matterNumberFormat, before.matterNumberFormat); }},
        {"known format text sets it", R"({"matter_number_format": "pure_sequential"})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.matterNumberFormat, MatterNumberFormat::pureSequential); }},
        {"next number as text leaves it", R"({"next_sequential_number": "7"})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.nextSequentialNumber, 42); }},
        {"fractional next number leaves it", R"({"next_sequential_number": 7.5})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.nextSequentialNumber, 42); }},
        {"integer next number sets it", R"({"next_sequential_number": 7})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.nextSequentialNumber, 7); }},
        {"next number beyond 32 bits sets it", R"({"next_sequential_number": 4294967301})",
         [](const ConfigurationSettings &s) { EXPECT_EQ(s.nextSequentialNumber, Q_INT64_C(4294967301)); }},
        {"boolean given as a number leaves it", R"({"matter_reminders_enabled": 1})",
         [](const ConfigurationSettings &s) { EXPECT_FALSE(s.matterRemindersEnabled); }},
        {"one non-integer colour label leaves the whole map", R"({"finder_colour_labels": {"X": 1, "Y": "2"}})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.finderColourLabels, before.finderColourLabels); }},
        {"empty folder list empties it", R"({"default_matter_folders": []})",
         [](const ConfigurationSettings &s) { EXPECT_TRUE(s.defaultMatterFolders.isEmpty()); }},
        {"empty starter list empties it", R"({"starter_files": []})",
         [](const ConfigurationSettings &s) { EXPECT_TRUE(s.starterFiles.isEmpty()); }},
        {"starter entry without a folder is dropped",
         R"({"starter_files": [{"source_path": "a"}, {"source_path": "b", "destination_folder": "F", "description": "D"}]})",
         [](const ConfigurationSettings &s) {
             ASSERT_EQ(s.starterFiles.size(), 1);
             EXPECT_EQ(s.starterFiles[0].sourcePath, QStringLiteral("b"));
             EXPECT_EQ(s.starterFiles[0].description, QStringLiteral("D"));
         }},
        {"null description ignores the whole key",
         R"({"starter_files": [{"source_path": "b", "destination_folder": "F", "description": null}]})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.starterFiles, before.starterFiles); }},
        {"non-object starter entry ignores the whole key", R"({"starter_files": ["a"]})",
         [&](const ConfigurationSettings &s) { EXPECT_EQ(s.starterFiles, before.starterFiles); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationSettings s = before;
        ConfigurationFile::apply(parse(c.json), s);
        c.check(s);
    }
}

TEST(ConfigurationFileTest, ReadingReportsWhatItLoaded)
{
    ConfigurationSettings s;
    const ConfigurationFile::ReadOutcome outcome = ConfigurationFile::apply(
        parse(R"({"matters_root_path": "/m", "folder_naming_template": "{matterNumber}"})"), s);
    ASSERT_EQ(outcome.lines.size(), 2);
    EXPECT_EQ(outcome.lines[0].level, LogLevel::Info);
    EXPECT_EQ(outcome.lines[0].text, QStringLiteral("Loaded matters path from config: /m"));
    EXPECT_EQ(outcome.lines[1].text, QStringLiteral("Loaded folder naming template: {matterNumber}"));
    EXPECT_FALSE(outcome.needsSave);

    const ConfigurationFile::ReadOutcome noPattern = ConfigurationFile::apply(parse("{}"), s);
    ASSERT_EQ(noPattern.lines.size(), 1);
    EXPECT_EQ(noPattern.lines[0].level, LogLevel::Warning);
    EXPECT_EQ(noPattern.lines[0].text,
              QStringLiteral("No folder_naming_template in config, using default: {matterNumber}"));
}

TEST(ConfigurationFileTest, OldPlaceholderIsMigratedEverywhereWithOneLine)
{
    ConfigurationSettings s;
    const ConfigurationFile::ReadOutcome outcome = ConfigurationFile::apply(
        parse(R"({"folder_naming_template": "{matter.re_line} - {matterNumber} - {matter.re_line}"})"), s);
    EXPECT_EQ(s.folderNamingTemplate, QStringLiteral("{matter.name} - {matterNumber} - {matter.name}"));
    EXPECT_TRUE(outcome.needsSave);
    int migrated = 0;
    for (const auto &line : outcome.lines)
        migrated += line.text == QStringLiteral("Migrated folder naming template: matter.re_line → matter.name");
    EXPECT_EQ(migrated, 1);
}
