#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The reminders of one calendar date (entries of "notifications"). Compared by all members.
struct TemplateCalendarNotification final
{
    QString id;
    // The id of the date rule reminded of.
    QString dateId;
    // Day offsets relative to the date, one reminder each (negative before it).
    QList<int> offsetDays;
    std::optional<QString> deliveryTime;

    static tl::expected<TemplateCalendarNotification, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                                const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const TemplateCalendarNotification &) const = default;
};
