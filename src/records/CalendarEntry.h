#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One dated item of a matter's compiled calendar (a settlement date, a notice deadline...).
struct CalendarEntry
{
    enum class Kind {
        anchor,
        derived
    };
    enum class Status {
        active,
        completed,
        skipped,
        hidden
    };

    QString id;
    QString title;
    Kind kind = Kind::anchor;
    std::optional<PlainDate> date;
    std::optional<QString> localTime; // "HH:mm" in the calendar's time zone
    Status status = Status::active;
    std::optional<QString> sourceFieldKey;
    std::optional<QString> ruleID;
    std::optional<QString> stage;
    std::optional<QString> icon;
    bool isManualOverride = false;
    std::optional<QDateTime> completedAt;
    std::optional<bool> hardDeadline; // not stated, true or false
    std::optional<QString> calculationWarning;

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<CalendarEntry, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const CalendarEntry &) const = default;
};

size_t qHash(const CalendarEntry &entry, size_t seed = 0);

template <>
struct EnumCoding<CalendarEntry::Kind>
{
    static constexpr auto table = RawValueTable<CalendarEntry::Kind, 2>({{
        {CalendarEntry::Kind::anchor, "anchor"},
        {CalendarEntry::Kind::derived, "derived"},
    }});
};

template <>
struct EnumCoding<CalendarEntry::Status>
{
    static constexpr auto table = RawValueTable<CalendarEntry::Status, 4>({{
        {CalendarEntry::Status::active, "active"},
        {CalendarEntry::Status::completed, "completed"},
        {CalendarEntry::Status::skipped, "skipped"},
        {CalendarEntry::Status::hidden, "hidden"},
    }});
};
