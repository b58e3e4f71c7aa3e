#include "estatelib/Quote.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

namespace {

tl::expected<Quote::Citations, JsonDecodeError> decodeCitations(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Quote::Citations citations;
    citations.professionalSchedule = reader.required("professionalSchedule"_L1, &ScheduleRef::fromJson);
    citations.filingSchedule = reader.required("filingSchedule"_L1, &ScheduleRef::fromJson);
    return reader.finish(std::move(citations));
}

} // namespace

QJsonObject Quote::toJson() const
{
    QJsonObject citationsObject;
    citationsObject.insert("professionalSchedule"_L1, citations.professionalSchedule.toJson());
    citationsObject.insert("filingSchedule"_L1, citations.filingSchedule.toJson());
    QJsonObject object;
    object.insert("input"_L1, input.toJson());
    object.insert("professionalFee"_L1, professionalFee.toJson());
    object.insert("professionalFeeGST"_L1, professionalFeeGST.toJson());
    object.insert("filingFee"_L1, filingFee.toJson());
    object.insert("total"_L1, total.toJson());
    object.insert("citations"_L1, citationsObject);
    object.insert("calculatedAt"_L1, EstateJson::instantValue(calculatedAt));
    return object;
}

tl::expected<Quote, JsonDecodeError> Quote::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Quote quote;
    quote.input = reader.required("input"_L1, &EstateInput::fromJson);
    quote.professionalFee = reader.required("professionalFee"_L1, &Money::fromJson);
    quote.professionalFeeGST = reader.required("professionalFeeGST"_L1, &Money::fromJson);
    quote.filingFee = reader.required("filingFee"_L1, &Money::fromJson);
    quote.total = reader.required("total"_L1, &Money::fromJson);
    quote.citations = reader.required("citations"_L1, &decodeCitations);
    quote.calculatedAt = reader.required("calculatedAt"_L1, &EstateJson::decodeInstant);
    return reader.finish(std::move(quote));
}

size_t qHash(const Quote &value, size_t seed)
{
    return qHashMulti(seed, value.input, value.professionalFee, value.professionalFeeGST, value.filingFee, value.total,
                      value.citations.professionalSchedule, value.citations.filingSchedule, value.calculatedAt);
}
