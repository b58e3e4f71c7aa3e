#pragma once

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// The stored form of the settings, config.json: one JSON object with snake_case keys. These are
// pure functions; the settings service does the file work and the logging.
class ConfigurationFile final
{
public:
    struct LogLine
    {
        LogLevel level;
        QString text;
    };

    struct ReadOutcome
    {
        // What reading found, in order, for the caller to log.
        QList<LogLine> lines;
        // An old folder pattern was migrated: the file should be saved once.
        bool needsSave = false;
    };

    // The object that save() writes: optional settings only when set, lists only when not empty,
    // never a null.
    static QJsonObject toJson(const ConfigurationSettings &settings);
    // The bytes of config.json (indented).
    static QByteArray serialise(const ConfigurationSettings &settings);

    // Applies the keys of a stored object onto `settings`, key by key: a value of the wrong type
    // leaves its setting unchanged, except the Notion database identifiers and user lists, which a
    // missing or mistyped key clears. Then migrates the folder pattern.
    static ReadOutcome apply(const QJsonObject &object, ConfigurationSettings &settings);

    static constexpr auto kMattersRootPath = "matters_root_path";
    static constexpr auto kFinalisedMattersRootPath = "finalised_matters_root_path";
    static constexpr auto kTemplatesRootPath = "templates_root_path";
    static constexpr auto kNotionClientsDatabaseId = "notion_clients_database_id";
    static constexpr auto kNotionMattersDatabaseId = "notion_matters_database_id";
    static constexpr auto kNotionLeadsDatabaseId = "notion_leads_database_id";
    static constexpr auto kNotionAutoTagUserIds = "notion_auto_tag_user_ids";
    static constexpr auto kNotionAutoTagUserNames = "notion_auto_tag_user_names";
    static constexpr auto kNotionLeadsDefaultWatcherIds = "notion_leads_default_watcher_ids";
    static constexpr auto kPnmWatchersDriftNoticeNeeded = "pnm_watchers_drift_notice_needed";
    static constexpr auto kFinderColourLabels = "finder_colour_labels";
    static constexpr auto kMatterNumberFormat = "matter_number_format";
    static constexpr auto kNextSequentialNumber = "next_sequential_number";
    static constexpr auto kResetMatterNumbersYearly = "reset_matter_numbers_yearly";
    static constexpr auto kFolderNamingTemplate = "folder_naming_template";
    static constexpr auto kWeatherCity = "weather_city";
    static constexpr auto kScreeningDataBaseURL = "screening_data_base_url";
    static constexpr auto kValidateTemplatesOnStartup = "validate_templates_on_startup";
    static constexpr auto kMatterRemindersEnabled = "matter_reminders_enabled";
    static constexpr auto kInstitutionRemindersEnabled = "institution_reminders_enabled";
    static constexpr auto kExpandPrecedentFoldersByDefault = "expand_precedent_folders_by_default";
    static constexpr auto kDefaultMatterFolders = "default_matter_folders";
    static constexpr auto kStarterFiles = "starter_files";
};
