#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/TemplateCalendarNotification.h"
#include "records/templates/TemplateCalendarRule.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The calendar section of a template: critical-date rules and their reminders. Jurisdiction and
// time zone stay absent when not given; the calendar compiler applies its own defaults. Compared
// by all members.
struct TemplateCalendar final
{
    std::optional<QString> jurisdiction;
    std::optional<QString> timezone;
    QList<TemplateCalendarRule> dates;
    std::optional<QList<TemplateCalendarNotification>> notifications;

    static tl::expected<TemplateCalendar, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                    const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const TemplateCalendar &) const = default;
};
