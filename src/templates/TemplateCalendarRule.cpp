#include "templates/TemplateCalendarRule.h"

#include "foundation/JsonObjectReader.h"

QString TemplateCalendarRule::kindText(Kind kind)
{
    return kind == Kind::Anchor ? QStringLiteral("anchor") : QStringLiteral("derived");
}

std::optional<TemplateCalendarRule::Kind> TemplateCalendarRule::kindFromText(const QString &text)
{
    if (text == QLatin1StringView("anchor"))
        return Kind::Anchor;
    if (text == QLatin1StringView("derived"))
        return Kind::Derived;
    return std::nullopt;
}

tl::expected<TemplateCalendarRule, JsonDecodeError> TemplateCalendarRule::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendarRule rule;
    rule.id = reader.string(QLatin1StringView("id"));
    rule.title = reader.string(QLatin1StringView("title"));
    rule.kind = reader.enumeration(QLatin1StringView("kind"), &TemplateCalendarRule::kindFromText, QStringLiteral("Kind"));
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
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("title"), title);
    object.insert(QLatin1StringView("kind"), kindText(kind));
    if (sourceField)
        object.insert(QLatin1StringView("source_field"), *sourceField);
    if (stage)
        object.insert(QLatin1StringView("stage"), *stage);
    if (icon)
        object.insert(QLatin1StringView("icon"), *icon);
    if (time)
        object.insert(QLatin1StringView("time"), *time);
    if (defaultTime)
        object.insert(QLatin1StringView("default_time"), *defaultTime);
    if (visibleWhen)
        object.insert(QLatin1StringView("visible_when"), *visibleWhen);
    if (exposeAs)
        object.insert(QLatin1StringView("expose_as"), *exposeAs);
    if (derive)
        object.insert(QLatin1StringView("derive"), derive->toJson());
    if (hardDeadline)
        object.insert(QLatin1StringView("hard_deadline"), *hardDeadline);
    return object;
}
