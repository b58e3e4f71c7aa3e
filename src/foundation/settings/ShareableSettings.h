#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/settings/ConfigurationSettings.h"
#include "foundation/settings/ShareableStarterFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The settings export file: the practice's settings that make sense on another machine, as one
// JSON object whose keys are the member names. It carries neither the Notion token nor the
// machine's own state (finalised matters root, next sequential number, screening source,
// reminder switches, watcher drift notice).
struct ShareableSettings
{
    std::optional<QString> mattersRootPath;
    std::optional<QString> templatesRootPath;
    std::optional<QString> notionClientsDatabaseId;
    std::optional<QString> notionMattersDatabaseId;
    std::optional<QString> notionLeadsDatabaseId;
    QStringList notionAutoTagUserIds;
    QStringList notionAutoTagUserNames;
    // Left out of the file when the list is empty.
    std::optional<QStringList> notionLeadsDefaultWatcherIds;
    QMap<QString, int> finderColourLabels;
    // The raw value as the file has it; an importer applies it only when it names a format.
    QString matterNumberFormat;
    std::optional<bool> resetMatterNumbersYearly;
    QString folderNamingTemplate;
    QString weatherCity;
    bool validateTemplatesOnStartup = false;
    bool expandPrecedentFoldersByDefault = false;
    QStringList defaultMatterFolders;
    QList<ShareableStarterFile> starterFiles;
    // Whole seconds, UTC.
    QDateTime exportDate;
    QString exportedFrom;

    // The export of `settings`, dated `exportDate` (cut to whole seconds).
    static ShareableSettings snapshot(const ConfigurationSettings &settings, const QDateTime &exportDate,
                                      const QString &exportedFrom);

    QJsonObject toJson() const;
    // Indented, keys sorted: the export file.
    QByteArray toExportFile() const;
    // On one line: the settings text inside a setup pack.
    QByteArray toCompactJson() const;

    // Every member is required except the paths, the three database ids, the watcher ids and
    // resetMatterNumbersYearly; a member of the wrong type refuses the whole file. exportDate is
    // ISO 8601 with whole seconds ("2025-03-04T05:06:07Z").
    static tl::expected<ShareableSettings, JsonDecodeError> decode(const QByteArray &data);

    friend bool operator==(const ShareableSettings &, const ShareableSettings &) = default;
};
