/*
 * Converts the uncertain survivors and the uncertain pairs to and from one JSON object with two
 * arrays, and hashes both lists. The elements convert themselves, so a change to their JSON form
 * changes this one too.
 */
#include "estatelib/CommorientesContext.h"

#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject CommorientesContext::toJson() const
{
    // Both arrays are written even when empty, so both keys are present in the result.
    QJsonObject object;
    QJsonArray survivors;
    for (const PersonID &id : uncertainSurvivors)
        survivors.append(id.toJson());
    object.insert("uncertainSurvivors"_L1, survivors);
    QJsonArray pairs;
    for (const CommorientesPair &pair : uncertainOrderPairs)
        pairs.append(pair.toJson());
    object.insert("uncertainOrderPairs"_L1, pairs);
    return object;
}

tl::expected<CommorientesContext, JsonDecodeError> CommorientesContext::fromJson(const QJsonValue &value,
                                                                                 const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CommorientesContext context;
    context.uncertainSurvivors = reader.list("uncertainSurvivors"_L1, &PersonID::fromJson);
    context.uncertainOrderPairs = reader.list("uncertainOrderPairs"_L1, &CommorientesPair::fromJson);
    return reader.finish(std::move(context));
}

size_t qHash(const CommorientesContext &value, size_t seed)
{
    // List order counts here as it does in equality.
    return qHashMulti(seed, value.uncertainSurvivors, value.uncertainOrderPairs);
}
