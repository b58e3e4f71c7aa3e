/*
 * Converts one family line to and from JSON and hashes it, leaving nested values to their own
 * types. The keys in toJson and fromJson must match for a line to survive the round trip.
 */
#include "estatelib/AuntUncleLine.h"

#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject AuntUncleLine::toJson() const
{
    QJsonObject object;
    object.insert("person"_L1, person.toJson());
    object.insert("alive"_L1, alive);
    object.insert("status"_L1, status.toJson());
    QJsonArray cousins;
    for (const CousinTaker &cousin : firstCousins)
        cousins.append(cousin.toJson());
    object.insert("firstCousins"_L1, cousins);
    return object;
}

tl::expected<AuntUncleLine, JsonDecodeError> AuntUncleLine::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    AuntUncleLine line;
    line.person = reader.required("person"_L1, &Person::fromJson);
    line.alive = reader.required("alive"_L1, &JsonObjectReader::decodeBool);
    line.status = reader.required("status"_L1, &TakerStatus::fromJson);
    line.firstCousins = reader.list("firstCousins"_L1, &CousinTaker::fromJson);
    // The fields are read first, and finish then decides between the completed line and a decode
    // error.
    return reader.finish(std::move(line));
}

// Covers the same four fields as the defaulted equality, so equal lines hash alike.
size_t qHash(const AuntUncleLine &value, size_t seed)
{
    return qHashMulti(seed, value.person, value.alive, value.status, value.firstCousins);
}
