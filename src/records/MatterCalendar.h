#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/CalendarEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// A matter's compiled critical dates, kept in its metadata file as `calendar`.
struct MatterCalendar
{
    int version = 1;
    QString jurisdiction = QStringLiteral("NSW");
    QString timeZoneID = QStringLiteral("Australia/Sydney");
    std::optional<QString> sourceFingerprint; // lower-case hexadecimal SHA-256 of rules and values
    std::optional<QDateTime> lastComputedAt;
    QList<CalendarEntry> entries;

    // The calendar of a matter that has none yet: version 1, "NSW", "Australia/Sydney", no entries.
    static const MatterCalendar &empty();

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // Strict: version, jurisdiction, timeZoneID and entries are required (a new calendar's values
    // never fill a missing key).
    static tl::expected<MatterCalendar, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});

    bool operator==(const MatterCalendar &) const = default;
};
