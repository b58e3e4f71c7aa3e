#include "estatelib/PersonID.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/text/UuidText.h"

using namespace Qt::StringLiterals;

QJsonObject PersonID::toJson() const
{
    QJsonObject object;
    object.insert("raw"_L1, uuidText(raw));
    return object;
}

tl::expected<PersonID, JsonDecodeError> PersonID::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    const QUuid uuid = reader.required("raw"_L1, &decodeUuidText);
    return reader.finish(PersonID(uuid));
}

size_t qHash(const PersonID &id, size_t seed)
{
    return qHash(id.raw, seed);
}
