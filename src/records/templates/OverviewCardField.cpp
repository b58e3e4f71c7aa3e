/*
 * Converts one row of an overview card between JSON and memory; the row carries the key of a
 * field, not the field's value.
 */
#include "records/templates/OverviewCardField.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/UuidText.h"

tl::expected<OverviewCardField, JsonDecodeError> OverviewCardField::fromJson(const QJsonValue &value,
                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    OverviewCardField row;
    // Held apart from row.id, a plain text that could not tell an absent id from an empty one.
    const std::optional<QString> id = reader.optionalString(QLatin1StringView("id"));
    row.label = reader.string(QLatin1StringView("label"));
    row.key = reader.string(QLatin1StringView("key"));
    // An absent flag reads as false and is written back as false, so the difference between the
    // two is lost after one read and write.
    row.copyable = reader.optionalBool(QLatin1StringView("copyable")).value_or(false);
    row.icon = reader.optionalString(QLatin1StringView("icon"));
    if (reader.failed())
        return tl::unexpected(*reader.error());
    row.id = id ? *id : newUuidText();
    return row;
}

void OverviewCardField::writeJson(JsonObjectWriter &writer) const
{
    writer.set(QLatin1StringView("copyable"), copyable);
    writer.setIfPresent(QLatin1StringView("icon"), icon);
    writer.set(QLatin1StringView("id"), id);
    writer.set(QLatin1StringView("key"), key);
    writer.set(QLatin1StringView("label"), label);
}

QJsonObject OverviewCardField::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}
