#include "records/templates/TemplateCalendarNotification.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<TemplateCalendarNotification, JsonDecodeError> TemplateCalendarNotification::fromJson(
    const QJsonValue &value, const QStringList &path)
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
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("id"), id);
    writer.set(QLatin1StringView("date_id"), dateId);
    writer.set(QLatin1StringView("offset_days"), offsetDays);
    writer.setIfPresent(QLatin1StringView("delivery_time"), deliveryTime);
    return writer.object();
}
