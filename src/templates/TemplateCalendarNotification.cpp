#include "templates/TemplateCalendarNotification.h"

#include "foundation/JsonObjectReader.h"

#include <QJsonArray>

tl::expected<TemplateCalendarNotification, JsonDecodeError>
TemplateCalendarNotification::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendarNotification notification;
    notification.id = reader.string(QLatin1StringView("id"));
    notification.dateId = reader.string(QLatin1StringView("date_id"));
    notification.offsetDays = reader.intList(QLatin1StringView("offset_days"));
    notification.deliveryTime = reader.optionalString(QLatin1StringView("delivery_time"));
    return reader.finish(std::move(notification));
}

QJsonObject TemplateCalendarNotification::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("date_id"), dateId);
    QJsonArray offsets;
    for (const int offset : offsetDays)
        offsets.append(offset);
    object.insert(QLatin1StringView("offset_days"), offsets);
    if (deliveryTime)
        object.insert(QLatin1StringView("delivery_time"), *deliveryTime);
    return object;
}
