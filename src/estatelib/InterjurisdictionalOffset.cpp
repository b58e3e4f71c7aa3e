#include "estatelib/InterjurisdictionalOffset.h"

#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject InterjurisdictionalOffset::toJson() const
{
    QJsonObject object;
    object.insert("jurisdiction"_L1, jurisdiction);
    object.insert("amountPaid"_L1, amountPaid.toJson());
    object.insert("renounced"_L1, renounced);
    return object;
}

tl::expected<InterjurisdictionalOffset, JsonDecodeError> InterjurisdictionalOffset::fromJson(const QJsonValue &value,
                                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InterjurisdictionalOffset offset;
    offset.jurisdiction = reader.string("jurisdiction"_L1);
    offset.amountPaid = reader.required("amountPaid"_L1, &Money::fromJson);
    offset.renounced = reader.required("renounced"_L1, &JsonObjectReader::decodeBool);
    return reader.finish(std::move(offset));
}

size_t qHash(const InterjurisdictionalOffset &value, size_t seed)
{
    return qHashMulti(seed, value.jurisdiction, value.amountPaid, value.renounced);
}
