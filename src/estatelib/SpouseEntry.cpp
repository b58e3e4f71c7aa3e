#include "estatelib/SpouseEntry.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject SpouseEntry::toJson() const
{
    QJsonObject object;
    object.insert("id"_L1, id.toJson());
    object.insert("kind"_L1, spouseKindJson(kind));
    if (deFactoCircumstances)
        object.insert("deFactoCircumstances"_L1, deFactoCircumstances->toJson());
    object.insert("status"_L1, status.toJson());
    return object;
}

tl::expected<SpouseEntry, JsonDecodeError> SpouseEntry::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    SpouseEntry spouse;
    spouse.id = reader.required("id"_L1, &PersonID::fromJson);
    spouse.kind = reader.required("kind"_L1, &decodeSpouseKind);
    spouse.deFactoCircumstances = reader.optional("deFactoCircumstances"_L1, &DeFactoEvidence::fromJson);
    spouse.status = reader.required("status"_L1, &TakerStatus::fromJson);
    return reader.finish(std::move(spouse));
}

size_t qHash(const SpouseEntry &value, size_t seed)
{
    return qHashMulti(seed, value.id, rawValue(value.kind), qHashOptional(value.deFactoCircumstances), value.status);
}
