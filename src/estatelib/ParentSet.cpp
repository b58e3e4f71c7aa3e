#include "estatelib/ParentSet.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject ParentSet::toJson() const
{
    QJsonObject object;
    if (mother)
        object.insert("mother"_L1, mother->toJson());
    if (father)
        object.insert("father"_L1, father->toJson());
    return object;
}

tl::expected<ParentSet, JsonDecodeError> ParentSet::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ParentSet parents;
    parents.mother = reader.optional("mother"_L1, &ParentSurvival::fromJson);
    parents.father = reader.optional("father"_L1, &ParentSurvival::fromJson);
    return reader.finish(std::move(parents));
}

size_t qHash(const ParentSet &value, size_t seed)
{
    return qHashMulti(seed, qHashOptional(value.mother), qHashOptional(value.father));
}
