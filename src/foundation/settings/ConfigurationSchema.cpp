#include "foundation/settings/ConfigurationSchema.h"

#include "foundation/settings/ConfigurationService.h"

namespace {
using S = ConfigurationSettings;
using D = SettingDescriptor;
using Import = SettingDescriptor::Import;
using Service = ConfigurationService;

// A folder root: kept and exported while set, never imported.
constexpr D::Flags kRoot = D::StoredWhenNotEmpty | D::Exported | D::ExportedWhenNotEmpty;
// A Notion database identifier or the default watcher list: kept and exported while set or not
// empty; a config.json without it clears it; disconnecting Notion clears it.
constexpr D::Flags kNotionSetting =
    D::StoredWhenNotEmpty | D::DefaultWhenUnreadable | D::Exported | D::ExportedWhenNotEmpty | D::NotionConnection;

QList<SettingDescriptor> makeTable()
{
    return {
        describe<&S::mattersRootPath>({.name = "mattersRootPath",
                                       .storedKey = "matters_root_path",
                                       .flags = kRoot,
                                       .loadedLog = "Loaded matters path from config: ",
                                       .notImportedLabel = "Matters path reference",
                                       .changed = &Service::mattersRootPathChanged}),
        describe<&S::finalisedMattersRootPath>({.name = "finalisedMattersRootPath",
                                                .storedKey = "finalised_matters_root_path",
                                                .flags = D::StoredWhenNotEmpty,
                                                .loadedLog = "Loaded finalised matters path from config: ",
                                                .changed = &Service::finalisedMattersRootPathChanged}),
        describe<&S::templatesRootPath>({.name = "templatesRootPath",
                                         .storedKey = "templates_root_path",
                                         .flags = kRoot,
                                         .loadedLog = "Loaded templates path from config: ",
                                         .notImportedLabel = "Templates path reference",
                                         .changed = &Service::templatesRootPathChanged}),
        describe<&S::notionClientsDatabaseId>({.name = "notionClientsDatabaseId",
                                               .storedKey = "notion_clients_database_id",
                                               .flags = kNotionSetting,
                                               .importWhen = Import::WhenPresent,
                                               .importGroup = "Notion Clients DB",
                                               .changed = &Service::notionClientsDatabaseIdChanged}),
        describe<&S::notionMattersDatabaseId>({.name = "notionMattersDatabaseId",
                                               .storedKey = "notion_matters_database_id",
                                               .flags = kNotionSetting,
                                               .importWhen = Import::WhenPresent,
                                               .importGroup = "Notion Matters DB",
                                               .changed = &Service::notionMattersDatabaseIdChanged}),
        describe<&S::notionLeadsDatabaseId>({.name = "notionLeadsDatabaseId",
                                             .storedKey = "notion_leads_database_id",
                                             .flags = kNotionSetting,
                                             .importWhen = Import::WhenPresent,
                                             .importGroup = "Notion Leads DB",
                                             .changed = &Service::notionLeadsDatabaseIdChanged}),
        describe<&S::notionAutoTagUserIds>(
            {.name = "notionAutoTagUserIds",
             .storedKey = "notion_auto_tag_user_ids",
             .flags = D::StoredWhenNotEmpty | D::DefaultWhenUnreadable | D::Exported | D::NotionConnection,
             .importWhen = Import::WhenNotEmpty,
             .importGroup = "Notion auto-tag users",
             .changed = &Service::notionAutoTagUserIdsChanged}),
        // The names travel with the ids, whatever their own length.
        describe<&S::notionAutoTagUserNames>(
            {.name = "notionAutoTagUserNames",
             .storedKey = "notion_auto_tag_user_names",
             .flags = D::FollowsPrevious | D::DefaultWhenUnreadable | D::Exported | D::NotionConnection,
             .changed = &Service::notionAutoTagUserNamesChanged}),
        describe<&S::notionLeadsDefaultWatcherIds>({.name = "notionLeadsDefaultWatcherIds",
                                                    .storedKey = "notion_leads_default_watcher_ids",
                                                    .flags = kNotionSetting,
                                                    .importWhen = Import::WhenNotEmpty,
                                                    .importGroup = "PNM default watchers",
                                                    .changed = &Service::notionLeadsDefaultWatcherIdsChanged}),
        describe<&S::pnmWatchersDriftNoticeNeeded>({.name = "pnmWatchersDriftNoticeNeeded",
                                                    .storedKey = "pnm_watchers_drift_notice_needed",
                                                    .flags = D::NotionConnection,
                                                    .changed = &Service::pnmWatchersDriftNoticeNeededChanged}),
        describe<&S::finderColourLabels>({.name = "finderColourLabels",
                                          .storedKey = "finder_colour_labels",
                                          .flags = D::StoredWhenNotEmpty | D::Exported,
                                          .importWhen = Import::WhenNotEmpty,
                                          .importGroup = "Folder colour labels",
                                          .changed = &Service::finderColourLabelsChanged}),
        describe<&S::matterNumberFormat>({.name = "matterNumberFormat",
                                          .storedKey = "matter_number_format",
                                          .flags = D::Exported,
                                          .importWhen = Import::WhenPresent,
                                          .importGroup = "Matter number format",
                                          .changed = &Service::matterNumberFormatChanged}),
        describe<&S::nextSequentialNumber>({.name = "nextSequentialNumber",
                                            .storedKey = "next_sequential_number",
                                            .changed = &Service::nextSequentialNumberChanged}),
        describe<&S::resetMatterNumbersYearly>({.name = "resetMatterNumbersYearly",
                                                .storedKey = "reset_matter_numbers_yearly",
                                                .flags = D::Exported | D::OptionalOnImport,
                                                .importWhen = Import::WhenPresent,
                                                .changed = &Service::resetMatterNumbersYearlyChanged}),
        describe<&S::folderNamingTemplate>({.name = "folderNamingTemplate",
                                            .storedKey = "folder_naming_template",
                                            .flags = D::WarnedWhenUnreadable | D::Exported,
                                            .importWhen = Import::Always,
                                            .importGroup = "Folder naming template",
                                            .loadedLog = "Loaded folder naming template: ",
                                            .changed = &Service::folderNamingTemplateChanged}),
        describe<&S::weatherCity>({.name = "weatherCity",
                                   .storedKey = "weather_city",
                                   .flags = D::Exported,
                                   .importWhen = Import::Always,
                                   .importGroup = "Weather city",
                                   .changed = &Service::weatherCityChanged}),
        describe<&S::lockSettleSeconds>({.name = "lockSettleSeconds",
                                         .storedKey = "lock_settle_seconds",
                                         .changed = &Service::lockSettleSecondsChanged}),
        describe<&S::screeningDataBaseURL>({.name = "screeningDataBaseURL",
                                            .storedKey = "screening_data_base_url",
                                            .changed = &Service::screeningDataBaseURLChanged}),
        describe<&S::processingFeedsBaseURL>({.name = "processingFeedsBaseURL",
                                              .storedKey = "processing_feeds_base_url",
                                              .changed = &Service::processingFeedsBaseURLChanged}),
        describe<&S::validateTemplatesOnStartup>({.name = "validateTemplatesOnStartup",
                                                  .storedKey = "validate_templates_on_startup",
                                                  .flags = D::Exported,
                                                  .importWhen = Import::Always,
                                                  .importGroup = "Display settings",
                                                  .changed = &Service::validateTemplatesOnStartupChanged}),
        describe<&S::matterRemindersEnabled>({.name = "matterRemindersEnabled",
                                              .storedKey = "matter_reminders_enabled",
                                              .flags = D::KeptOnReset,
                                              .changed = &Service::matterRemindersEnabledChanged}),
        describe<&S::institutionRemindersEnabled>({.name = "institutionRemindersEnabled",
                                                   .storedKey = "institution_reminders_enabled",
                                                   .flags = D::KeptOnReset,
                                                   .changed = &Service::institutionRemindersEnabledChanged}),
        describe<&S::expandPrecedentFoldersByDefault>({.name = "expandPrecedentFoldersByDefault",
                                                       .storedKey = "expand_precedent_folders_by_default",
                                                       .flags = D::Exported,
                                                       .importWhen = Import::Always,
                                                       .importGroup = "Display settings",
                                                       .changed = &Service::expandPrecedentFoldersByDefaultChanged}),
        describe<&S::defaultMatterFolders>({.name = "defaultMatterFolders",
                                            .storedKey = "default_matter_folders",
                                            .flags = D::Exported,
                                            .importWhen = Import::Always,
                                            .importGroup = "Default matter folders",
                                            .changed = &Service::defaultMatterFoldersChanged}),
        describe<&S::starterFiles>({.name = "starterFiles",
                                    .storedKey = "starter_files",
                                    .flags = D::Exported,
                                    .importWhen = Import::WhenNotEmpty,
                                    .importGroup = "Starter files",
                                    .changed = &Service::starterFilesChanged}),
        // This machine's config.json names them; settings exports leave them out.
        describe<&S::practitionerNames>({.name = "practitionerNames",
                                         .storedKey = "practitioner_names",
                                         .flags = D::StoredWhenNotEmpty,
                                         .changed = &Service::practitionerNamesChanged}),
    };
}
} // namespace

const QList<SettingDescriptor> &ConfigurationSchema::settings()
{
    static const QList<SettingDescriptor> table = makeTable();
    return table;
}

const ConfigurationSettings &ConfigurationSchema::defaults()
{
    static const ConfigurationSettings defaults;
    return defaults;
}
