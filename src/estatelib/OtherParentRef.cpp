#include "estatelib/OtherParentRef.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

OtherParentRef OtherParentRef::survivingSpouse(const PersonID &spouseId)
{
    OtherParentRef ref;
    ref.kind = Kind::survivingSpouse;
    ref.spouse = spouseId;
    return ref;
}

OtherParentRef OtherParentRef::other(std::optional<QString> label)
{
    OtherParentRef ref;
    ref.kind = Kind::other;
    ref.spouse = PersonID(QUuid());
    ref.label = std::move(label);
    return ref;
}

QJsonObject OtherParentRef::toJson() const
{
    QJsonObject payload;
    if (kind == Kind::survivingSpouse) {
        payload.insert("_0"_L1, spouse.toJson());
        return EstateJson::caseObject(u"survivingSpouse"_s, payload);
    }
    if (label)
        payload.insert("label"_L1, *label);
    return EstateJson::caseObject(u"other"_s, payload);
}

tl::expected<OtherParentRef, JsonDecodeError> OtherParentRef::fromJson(const QJsonValue &value, const QStringList &path)
{
    const auto found = EstateJson::singleCase(value, path, {"survivingSpouse"_L1, "other"_L1});
    if (!found)
        return tl::unexpected(found.error());
    JsonObjectReader reader(found->second, EstateJson::child(path, found->first));
    if (found->first == "survivingSpouse"_L1) {
        const PersonID id = reader.required("_0"_L1, &PersonID::fromJson);
        return reader.finish(survivingSpouse(id));
    }
    std::optional<QString> label = reader.optionalString("label"_L1);
    return reader.finish(other(std::move(label)));
}

size_t qHash(const OtherParentRef &value, size_t seed)
{
    return qHashMulti(seed, int(value.kind), value.spouse, qHashOptional(value.label));
}
