#include "screening/ScreeningStaleness.h"

#include "foundation/json/JsonObjectReader.h"
#include "screening/ScreeningJson.h"

using namespace Qt::StringLiterals;

namespace {

// The payload of "fresh" and "unknown": an object, its keys not read.
tl::expected<bool, JsonDecodeError> decodeEmpty(const QJsonValue &value, const QStringList &path)
{
    const JsonObjectReader reader(value, path);
    return reader.finish(true);
}

tl::expected<qint64, JsonDecodeError> decodeDays(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    const qint64 days = reader.required("days"_L1, &ScreeningJson::decodeInteger);
    return reader.finish(days);
}

} // namespace

QJsonObject ScreeningStaleness::toJson() const
{
    switch (kind) {
    case Kind::fresh:
        return {{"fresh"_L1, QJsonObject()}};
    case Kind::stale:
        return {{"stale"_L1, QJsonObject{{"days"_L1, days}}}};
    case Kind::unknown:
        break;
    }
    return {{"unknown"_L1, QJsonObject()}};
}

tl::expected<ScreeningStaleness, JsonDecodeError> ScreeningStaleness::fromJson(const QJsonValue &value,
                                                                               const QStringList &path)
{
    JsonObjectReader reader(value, path);
    if (reader.failed())
        return tl::unexpected(*reader.error());
    const QJsonObject &object = reader.object();
    const QString key = object.size() == 1 ? object.begin().key() : QString();
    if (key == "stale"_L1) {
        const qint64 days = reader.required("stale"_L1, &decodeDays);
        return reader.finish(stale(days));
    }
    if (key == "fresh"_L1) {
        (void)reader.required("fresh"_L1, &decodeEmpty);
        return reader.finish(fresh());
    }
    if (key == "unknown"_L1) {
        (void)reader.required("unknown"_L1, &decodeEmpty);
        return reader.finish(unknown());
    }
    return tl::unexpected(JsonDecodeError::typeMismatch(path, JsonObjectReader::objectTypeName(),
                                                        QStringLiteral("Invalid number of keys found, expected one.")));
}
