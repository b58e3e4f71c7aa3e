#include "engine/MissingField.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<MissingField, JsonDecodeError> MissingField::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    MissingField field;
    field.key = reader.string(QLatin1StringView("key"));
    field.inferredType = reader.string(QLatin1StringView("inferred_type"));
    field.foundIn = reader.list(QLatin1StringView("found_in"), &JsonObjectReader::decodeString);
    field.required = reader.optionalBool(QLatin1StringView("required")).value_or(true);
    field.label = reader.optionalString(QLatin1StringView("label"));
    field.helpText = reader.optionalString(QLatin1StringView("help_text"));
    field.isRegistered = reader.optionalBool(QLatin1StringView("is_registered")).value_or(true);
    return reader.finish(std::move(field));
}

QJsonObject MissingField::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("key"), key);
    writer.set(QLatin1StringView("inferred_type"), inferredType);
    writer.set(QLatin1StringView("found_in"), foundIn);
    writer.set(QLatin1StringView("required"), required);
    writer.setIfPresent(QLatin1StringView("label"), label);
    writer.setIfPresent(QLatin1StringView("help_text"), helpText);
    writer.set(QLatin1StringView("is_registered"), isRegistered);
    return writer.object();
}
