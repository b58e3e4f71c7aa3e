#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/settings/ConfigurationSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

// The settings export file: the practice's settings that make sense on another machine, as one
// JSON object whose keys are the setting names (the settings table marks which settings travel).
// It carries neither the Notion token nor the machine's own state (finalised matters root, next
// sequential number, screening source, reminder switches, watcher drift notice).
struct ShareableSettings
{
    // The exported settings; the others stay at their defaults. Starter files read from a file
    // carry newly generated identifiers.
    ConfigurationSettings values;
    // The names of the settings the file holds with a value this machine can use (a member the
    // file lacks, or a matter number format it does not know, is not among them).
    QSet<QString> present;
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
