#include "records/templates/TemplateCalendarDerive.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<TemplateCalendarDerive, JsonDecodeError> TemplateCalendarDerive::fromJson(const QJsonValue &value,
                                                                                       const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendarDerive derive;
    derive.op =
        reader.enumeration(QLatin1StringView("op"), &fromRawValue<TemplateCalendarDerive::Op>, QStringLiteral("Op"));
    derive.sourceField = reader.optionalString(QLatin1StringView("source_field"));
    derive.days = reader.optionalInt(QLatin1StringView("days"));
    derive.months = reader.optionalInt(QLatin1StringView("months"));
    derive.sourceFieldDays = reader.optionalString(QLatin1StringView("source_field_days"));
    derive.defaultDays = reader.optionalInt(QLatin1StringView("default_days"));
    derive.holidaySet = reader.optionalString(QLatin1StringView("holiday_set"));
    derive.dateIds = reader.optionalStringList(QLatin1StringView("date_ids"));
    return reader.finish(std::move(derive));
}

QJsonObject TemplateCalendarDerive::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("op"), rawValue(op));
    writer.setIfPresent(QLatin1StringView("source_field"), sourceField);
    writer.setIfPresent(QLatin1StringView("days"), days);
    writer.setIfPresent(QLatin1StringView("months"), months);
    writer.setIfPresent(QLatin1StringView("source_field_days"), sourceFieldDays);
    writer.setIfPresent(QLatin1StringView("default_days"), defaultDays);
    writer.setIfPresent(QLatin1StringView("holiday_set"), holidaySet);
    writer.setIfPresent(QLatin1StringView("date_ids"), dateIds);
    return writer.object();
}
