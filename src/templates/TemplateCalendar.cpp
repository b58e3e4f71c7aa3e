#include "templates/TemplateCalendar.h"

#include "foundation/JsonObjectReader.h"

#include <QJsonArray>

tl::expected<TemplateCalendar, JsonDecodeError> TemplateCalendar::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendar calendar;
    calendar.jurisdiction = reader.optionalString(QLatin1StringView("jurisdiction"));
    calendar.timezone = reader.optionalString(QLatin1StringView("timezone"));
    calendar.dates = reader.list(QLatin1StringView("dates"), &TemplateCalendarRule::fromJson);
    calendar.notifications = reader.optionalList(QLatin1StringView("notifications"), &TemplateCalendarNotification::fromJson);
    return reader.finish(std::move(calendar));
}

QJsonObject TemplateCalendar::toJson() const
{
    QJsonObject object;
    if (jurisdiction)
        object.insert(QLatin1StringView("jurisdiction"), *jurisdiction);
    if (timezone)
        object.insert(QLatin1StringView("timezone"), *timezone);
    QJsonArray rules;
    for (const TemplateCalendarRule &rule : dates)
        rules.append(rule.toJson());
    object.insert(QLatin1StringView("dates"), rules);
    if (notifications) {
        QJsonArray reminders;
        for (const TemplateCalendarNotification &notification : *notifications)
            reminders.append(notification.toJson());
        object.insert(QLatin1StringView("notifications"), reminders);
    }
    return object;
}
