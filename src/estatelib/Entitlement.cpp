#include "estatelib/Entitlement.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject Entitlement::toJson() const
{
    QJsonObject object;
    object.insert("person"_L1, person.toJson());
    object.insert("displayLabel"_L1, displayLabel);
    object.insert("capacities"_L1, EstateJson::array(capacities));
    object.insert("amount"_L1, amount.toJson());
    return object;
}

tl::expected<Entitlement, JsonDecodeError> Entitlement::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Entitlement entitlement;
    entitlement.person = reader.required("person"_L1, &Person::fromJson);
    entitlement.displayLabel = reader.string("displayLabel"_L1);
    entitlement.capacities = reader.list("capacities"_L1, &EntitlementCapacity::fromJson);
    entitlement.amount = reader.required("amount"_L1, &Money::fromJson);
    return reader.finish(std::move(entitlement));
}

size_t qHash(const Entitlement &value, size_t seed)
{
    return qHashMulti(seed, value.person, value.displayLabel, value.capacities, value.amount);
}
