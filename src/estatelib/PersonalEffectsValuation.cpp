#include "estatelib/PersonalEffectsValuation.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject PersonalEffectsValuation::toJson() const
{
    QJsonObject object;
    object.insert("includedInDistribution"_L1, includedInDistribution);
    if (estimatedValue)
        object.insert("estimatedValue"_L1, estimatedValue->toJson());
    if (description)
        object.insert("description"_L1, *description);
    return object;
}

tl::expected<PersonalEffectsValuation, JsonDecodeError> PersonalEffectsValuation::fromJson(const QJsonValue &value,
                                                                                           const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PersonalEffectsValuation effects;
    effects.includedInDistribution = reader.required("includedInDistribution"_L1, &JsonObjectReader::decodeBool);
    effects.estimatedValue = reader.optional("estimatedValue"_L1, &Money::fromJson);
    effects.description = reader.optionalString("description"_L1);
    return reader.finish(std::move(effects));
}

size_t qHash(const PersonalEffectsValuation &value, size_t seed)
{
    return qHashMulti(seed, value.includedInDistribution, qHashOptional(value.estimatedValue),
                      qHashOptional(value.description));
}
