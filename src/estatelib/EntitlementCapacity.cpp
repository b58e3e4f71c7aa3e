#include "estatelib/EntitlementCapacity.h"

#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject EntitlementCapacity::toJson() const
{
    QJsonObject object;
    object.insert("label"_L1, label);
    object.insert("amount"_L1, amount.toJson());
    object.insert("sectionCite"_L1, sectionCite);
    return object;
}

tl::expected<EntitlementCapacity, JsonDecodeError> EntitlementCapacity::fromJson(const QJsonValue &value,
                                                                                 const QStringList &path)
{
    JsonObjectReader reader(value, path);
    EntitlementCapacity capacity;
    capacity.label = reader.string("label"_L1);
    capacity.amount = reader.required("amount"_L1, &Money::fromJson);
    capacity.sectionCite = reader.string("sectionCite"_L1);
    return reader.finish(std::move(capacity));
}

size_t qHash(const EntitlementCapacity &value, size_t seed)
{
    return qHashMulti(seed, value.label, value.amount, value.sectionCite);
}
