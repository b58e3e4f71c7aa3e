#include "estatelib/ScheduleRefs.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

ScheduleRefs ScheduleRefs::notApplicable(const QDateTime &deathDate)
{
    ScheduleRefs refs;
    refs.cpiQuarter = u"n/a"_s;
    refs.cpiBaseQuarter = u"n/a"_s;
    refs.cpiPublicationDate = deathDate;
    refs.rbaPublicationDate = deathDate;
    return refs;
}

QJsonObject ScheduleRefs::toJson() const
{
    QJsonObject object;
    object.insert("cpiQuarter"_L1, cpiQuarter);
    object.insert("cpiIndexValue"_L1, EstateJson::decimalValue(cpiIndexValue));
    object.insert("cpiBaseQuarter"_L1, cpiBaseQuarter);
    object.insert("cpiPublicationDate"_L1, EstateJson::instantValue(cpiPublicationDate));
    if (cpiBaseConversionApplied)
        object.insert("cpiBaseConversionApplied"_L1, *cpiBaseConversionApplied);
    if (ministerSubstitution)
        object.insert("ministerSubstitution"_L1, *ministerSubstitution);
    object.insert("rbaCashRatePct"_L1, EstateJson::decimalValue(rbaCashRatePct));
    object.insert("rbaPublicationDate"_L1, EstateJson::instantValue(rbaPublicationDate));
    object.insert("interestBeginYear"_L1, interestBeginYear);
    object.insert("interestRatePct"_L1, EstateJson::decimalValue(interestRatePct));
    return object;
}

tl::expected<ScheduleRefs, JsonDecodeError> ScheduleRefs::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScheduleRefs refs;
    refs.cpiQuarter = reader.string("cpiQuarter"_L1);
    refs.cpiIndexValue = reader.required("cpiIndexValue"_L1, &EstateJson::decodeDecimal);
    refs.cpiBaseQuarter = reader.string("cpiBaseQuarter"_L1);
    refs.cpiPublicationDate = reader.required("cpiPublicationDate"_L1, &EstateJson::decodeInstant);
    refs.cpiBaseConversionApplied = reader.optionalString("cpiBaseConversionApplied"_L1);
    refs.ministerSubstitution = reader.optionalString("ministerSubstitution"_L1);
    refs.rbaCashRatePct = reader.required("rbaCashRatePct"_L1, &EstateJson::decodeDecimal);
    refs.rbaPublicationDate = reader.required("rbaPublicationDate"_L1, &EstateJson::decodeInstant);
    refs.interestBeginYear = reader.required("interestBeginYear"_L1, &JsonObjectReader::decodeInt);
    refs.interestRatePct = reader.required("interestRatePct"_L1, &EstateJson::decodeDecimal);
    return reader.finish(std::move(refs));
}

size_t qHash(const ScheduleRefs &value, size_t seed)
{
    seed = qHashMulti(seed, value.cpiQuarter, value.cpiIndexValue, value.cpiBaseQuarter, value.cpiPublicationDate,
                      qHashOptional(value.cpiBaseConversionApplied), qHashOptional(value.ministerSubstitution));
    return qHashMulti(seed, value.rbaCashRatePct, value.rbaPublicationDate, value.interestBeginYear,
                      value.interestRatePct);
}
