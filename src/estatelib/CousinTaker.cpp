/*
 * Converts a cousin and the taker status to and from a JSON object with one key for each, and
 * hashes the two together.
 */
#include "estatelib/CousinTaker.h"

#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject CousinTaker::toJson() const
{
    QJsonObject object;
    object.insert("person"_L1, person.toJson());
    object.insert("status"_L1, status.toJson());
    return object;
}

tl::expected<CousinTaker, JsonDecodeError> CousinTaker::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CousinTaker result;
    result.person = reader.required("person"_L1, &Person::fromJson);
    result.status = reader.required("status"_L1, &TakerStatus::fromJson);
    return reader.finish(std::move(result));
}

size_t qHash(const CousinTaker &value, size_t seed)
{
    // Equal values must hash alike, so only fields that equality compares may be added here.
    return qHashMulti(seed, value.person, value.status);
}
