#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The date forms of Notion page properties: read in any of four forms, written as a Sydney day,
// a Sydney day with slashes, or a UTC timestamp.
class NotionDates final
{
public:
    // ISO 8601 with fractional seconds and a zone ("2024-03-05T10:00:00.000+11:00").
    static std::optional<QDateTime> parseFractionalTimestamp(QStringView text);
    // ISO 8601 with whole seconds and a zone ("2024-03-05T10:00:00Z").
    static std::optional<QDateTime> parseTimestamp(QStringView text);
    // "yyyy-MM-dd": midnight at the start of that day in Sydney.
    static std::optional<QDateTime> parseSydneyDay(const QString &text);
    // "dd/MM/yyyy": midnight at the start of that day in Sydney.
    static std::optional<QDateTime> parseSydneySlashDay(const QString &text);
    // The first of the three forms above that reads the text.
    static std::optional<QDateTime> parseAny(const QString &text);

    // The calendar day in Sydney, "yyyy-MM-dd".
    static QString sydneyDay(const QDateTime &instant);
    // The calendar day in Sydney, "dd/MM/yyyy".
    static QString sydneySlashDay(const QDateTime &instant);
    // "2025-03-01T04:05:06Z": UTC, no fractional seconds.
    static QString utcTimestamp(const QDateTime &instant);

    NotionDates() = delete;
};
