#include "estatelib/FeeSchedule.h"

#include "estatelib/EstateJson.h"
#include "estatelib/ScheduleRef.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

tl::expected<ProgressiveBracket, JsonDecodeError> ProgressiveBracket::fromJson(const QJsonValue &value,
                                                                               const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ProgressiveBracket bracket;
    bracket.lowerBound = reader.required("lowerBound"_L1, &Money::fromJson);
    bracket.upperBound = reader.optional("upperBound"_L1, &Money::fromJson);
    bracket.baseFee = reader.required("baseFee"_L1, &Money::fromJson);
    bracket.marginalRatePerUnit = reader.required("marginalRatePerUnit"_L1, &Money::fromJson);
    return reader.finish(std::move(bracket));
}

tl::expected<SteppedBracket, JsonDecodeError> SteppedBracket::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    SteppedBracket bracket;
    bracket.lowerBound = reader.required("lowerBound"_L1, &Money::fromJson);
    bracket.upperBound = reader.optional("upperBound"_L1, &Money::fromJson);
    bracket.fee = reader.required("fee"_L1, &Money::fromJson);
    return reader.finish(std::move(bracket));
}

template <typename Bracket>
tl::expected<FeeSchedule<Bracket>, JsonDecodeError> FeeSchedule<Bracket>::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    constexpr bool progressive = std::is_same_v<Bracket, ProgressiveBracket>;
    JsonObjectReader reader(value, path);
    FeeSchedule schedule;
    schedule.id = reader.string("id"_L1);
    schedule.jurisdiction = reader.required("jurisdiction"_L1, &decodeJurisdiction);
    schedule.title = reader.string("title"_L1);
    schedule.sourceCitation = reader.string("sourceCitation"_L1);
    schedule.sourceUrl = reader.required("sourceUrl"_L1, &decodeAbsoluteUrl);
    schedule.effectiveFrom = reader.required("effectiveFrom"_L1, &EstateJson::decodeFullDate);
    if constexpr (progressive)
        schedule.unitSize = reader.required("unitSize"_L1, &Money::fromJson);
    else
        schedule.gstExempt = reader.required("gstExempt"_L1, &JsonObjectReader::decodeBool);
    schedule.upperBoundsInclusive = reader.required("upperBoundsInclusive"_L1, &JsonObjectReader::decodeBool);
    schedule.brackets = reader.list("brackets"_L1, &Bracket::fromJson);
    return reader.finish(std::move(schedule));
}

template struct FeeSchedule<ProgressiveBracket>;
template struct FeeSchedule<SteppedBracket>;
