#pragma once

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

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(QStringView text);
    static QList<Kind> allKinds();
    static QString rawValue(Status status);
    static std::optional<Status> statusFromRawValue(QStringView text);
    static QList<Status> allStatuses();

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<CalendarEntry, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const CalendarEntry &) const = default;
};

size_t qHash(const CalendarEntry &entry, size_t seed = 0);
