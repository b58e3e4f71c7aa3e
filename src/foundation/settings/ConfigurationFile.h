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

    // Applies the keys of a stored object onto `settings`, key by key in the order of the settings
    // table: a value of the wrong type leaves its setting unchanged, except the Notion database
    // identifiers and user lists, which a missing or mistyped key clears. Then migrates the folder
    // pattern.
    static ReadOutcome apply(const QJsonObject &object, ConfigurationSettings &settings);
};
