#include "records/templates/TemplateCalendarRule.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<TemplateCalendarRule, JsonDecodeError> TemplateCalendarRule::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendarRule rule;
    rule.id = reader.string(QLatin1StringView("id"));
    rule.title = reader.string(QLatin1StringView("title"));
    rule.kind = reader.enumeration(QLatin1StringView("kind"), &fromRawValue<TemplateCalendarRule::Kind>,
                                   QStringLiteral("Kind"));
    rule.sourceField = reader.optionalString(QLatin1StringView("source_field"));
    rule.stage = reader.optionalString(QLatin1StringView("stage"));
    rule.icon = reader.optionalString(QLatin1StringView("icon"));
    rule.time = reader.optionalString(QLatin1StringView("time"));
    rule.defaultTime = reader.optionalString(QLatin1StringView("default_time"));
    rule.visibleWhen = reader.optionalString(QLatin1StringView("visible_when"));
    rule.exposeAs = reader.optionalString(QLatin1StringView("expose_as"));
    rule.derive = reader.optional(QLatin1StringView("derive"), &TemplateCalendarDerive::fromJson);
    rule.hardDeadline = reader.optionalBool(QLatin1StringView("hard_deadline"));
    return reader.finish(std::move(rule));
}

QJsonObject TemplateCalendarRule::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("id"), id);
    writer.set(QLatin1StringView("title"), title);
    writer.set(QLatin1StringView("kind"), rawValue(kind));
    writer.setIfPresent(QLatin1StringView("source_field"), sourceField);
    writer.setIfPresent(QLatin1StringView("stage"), stage);
    writer.setIfPresent(QLatin1StringView("icon"), icon);
    writer.setIfPresent(QLatin1StringView("time"), time);
    writer.setIfPresent(QLatin1StringView("default_time"), defaultTime);
    writer.setIfPresent(QLatin1StringView("visible_when"), visibleWhen);
    writer.setIfPresent(QLatin1StringView("expose_as"), exposeAs);
    writer.setRecordIfPresent(QLatin1StringView("derive"), derive);
    writer.setIfPresent(QLatin1StringView("hard_deadline"), hardDeadline);
    return writer.object();
}
