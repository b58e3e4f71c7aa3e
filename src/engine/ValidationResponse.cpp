#include "engine/ValidationResponse.h"

#include "foundation/json/JsonObjectReader.h"

#include <QJsonArray>

namespace {

JsonObjectReader::Result<QStringList> decodeMessages(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeList(value, path, &JsonObjectReader::decodeString);
}

} // namespace

tl::expected<ValidationResponse, JsonDecodeError> ValidationResponse::fromJson(const QJsonValue &value,
                                                                               const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ValidationResponse response;
    response.valid = reader.required(QLatin1StringView("valid"), &JsonObjectReader::decodeInt);
    response.errors = reader.required(QLatin1StringView("errors"), [](const QJsonValue &errors, const QStringList &at) {
        return JsonObjectReader::decodeMap(errors, at, &decodeMessages);
    });
    return reader.finish(std::move(response));
}

tl::expected<ValidationResponse, JsonDecodeError> ValidationResponse::fromJsonData(const QByteArray &data)
{
    return JsonObjectReader::parse(data).and_then([](const QJsonValue &value) { return fromJson(value); });
}

QJsonObject ValidationResponse::toJson() const
{
    QJsonObject errorObject;
    for (auto it = errors.begin(); it != errors.end(); ++it)
        errorObject.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return QJsonObject{{QStringLiteral("valid"), valid}, {QStringLiteral("errors"), errorObject}};
}
