#include "estatelib/EstateInput.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject EstateInput::toJson() const
{
    QJsonObject object;
    object.insert("grossValue"_L1, grossValue.toJson());
    if (matterReference)
        object.insert("matterReference"_L1, *matterReference);
    object.insert("includeGST"_L1, includeGST);
    object.insert("applicationDate"_L1, EstateJson::instantValue(applicationDate));
    object.insert("jurisdiction"_L1, jurisdictionJson(jurisdiction));
    return object;
}

tl::expected<EstateInput, JsonDecodeError> EstateInput::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    EstateInput input;
    input.grossValue = reader.required("grossValue"_L1, &Money::fromJson);
    input.matterReference = reader.optionalString("matterReference"_L1);
    input.includeGST = reader.required("includeGST"_L1, &JsonObjectReader::decodeBool);
    input.applicationDate = reader.required("applicationDate"_L1, &EstateJson::decodeInstant);
    input.jurisdiction = reader.required("jurisdiction"_L1, &decodeJurisdiction);
    return reader.finish(std::move(input));
}

size_t qHash(const EstateInput &value, size_t seed)
{
    return qHashMulti(seed, value.grossValue, qHashOptional(value.matterReference), value.includeGST,
                      value.applicationDate);
}
