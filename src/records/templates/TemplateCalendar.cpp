#include "records/templates/TemplateCalendar.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<TemplateCalendar, JsonDecodeError> TemplateCalendar::fromJson(const QJsonValue &value,
                                                                           const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendar calendar;
    calendar.jurisdiction = reader.optionalString(QLatin1StringView("jurisdiction"));
    calendar.timezone = reader.optionalString(QLatin1StringView("timezone"));
    calendar.dates = reader.list(QLatin1StringView("dates"), &TemplateCalendarRule::fromJson);
    calendar.notifications =
        reader.optionalList(QLatin1StringView("notifications"), &TemplateCalendarNotification::fromJson);
    return reader.finish(std::move(calendar));
}

QJsonObject TemplateCalendar::toJson() const
{
    JsonObjectWriter writer;
    writer.setIfPresent(QLatin1StringView("jurisdiction"), jurisdiction);
    writer.setIfPresent(QLatin1StringView("timezone"), timezone);
    writer.setRecords(QLatin1StringView("dates"), dates);
    writer.setRecordsIfPresent(QLatin1StringView("notifications"), notifications);
    return writer.object();
}
