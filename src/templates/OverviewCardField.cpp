#include "templates/OverviewCardField.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/UuidText.h"

tl::expected<OverviewCardField, JsonDecodeError> OverviewCardField::fromJson(const QJsonValue &value,
                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    OverviewCardField row;
    const std::optional<QString> id = reader.optionalString(QLatin1StringView("id"));
    row.label = reader.string(QLatin1StringView("label"));
    row.key = reader.string(QLatin1StringView("key"));
    row.copyable = reader.optionalBool(QLatin1StringView("copyable")).value_or(false);
    row.icon = reader.optionalString(QLatin1StringView("icon"));
    if (reader.failed())
        return tl::unexpected(*reader.error());
    row.id = id ? *id : newUuidText();
    return row;
}

QJsonObject OverviewCardField::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("label"), label);
    object.insert(QLatin1StringView("key"), key);
    object.insert(QLatin1StringView("copyable"), copyable);
    if (icon)
        object.insert(QLatin1StringView("icon"), *icon);
    return object;
}
