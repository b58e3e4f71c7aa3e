#include "estatelib/Distribution.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject Distribution::toJson() const
{
    QJsonObject object;
    object.insert("netIntestateEstate"_L1, netIntestateEstate.toJson());
    object.insert("deathDate"_L1, EstateJson::instantValue(deathDate));
    object.insert("entitlements"_L1, EstateJson::array(entitlements));
    object.insert("citations"_L1, EstateJson::array(citations));
    object.insert("infoNotes"_L1, EstateJson::array(infoNotes));
    object.insert("calculatedAt"_L1, EstateJson::instantValue(calculatedAt));
    object.insert("scheduleRefs"_L1, scheduleRefs.toJson());
    return object;
}

tl::expected<Distribution, JsonDecodeError> Distribution::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Distribution distribution;
    distribution.netIntestateEstate = reader.required("netIntestateEstate"_L1, &Money::fromJson);
    distribution.deathDate = reader.required("deathDate"_L1, &EstateJson::decodeInstant);
    distribution.entitlements = reader.list("entitlements"_L1, &Entitlement::fromJson);
    distribution.citations = reader.list("citations"_L1, &DistributionCitation::fromJson);
    distribution.infoNotes = reader.list("infoNotes"_L1, &DistributionNote::fromJson);
    distribution.calculatedAt = reader.required("calculatedAt"_L1, &EstateJson::decodeInstant);
    distribution.scheduleRefs = reader.required("scheduleRefs"_L1, &ScheduleRefs::fromJson);
    return reader.finish(std::move(distribution));
}

size_t qHash(const Distribution &value, size_t seed)
{
    return qHashMulti(seed, value.netIntestateEstate, value.deathDate, value.entitlements, value.citations,
                      value.infoNotes, value.calculatedAt, value.scheduleRefs);
}
