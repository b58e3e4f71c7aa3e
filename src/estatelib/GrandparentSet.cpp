#include "estatelib/GrandparentSet.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QList<ParentSurvival> GrandparentSet::present() const
{
    QList<ParentSurvival> list;
    for (const auto *member :
         {&paternalGrandfather, &paternalGrandmother, &maternalGrandfather, &maternalGrandmother}) {
        if (*member)
            list.append(**member);
    }
    return list;
}

QJsonObject GrandparentSet::toJson() const
{
    QJsonObject object;
    if (paternalGrandfather)
        object.insert("paternalGrandfather"_L1, paternalGrandfather->toJson());
    if (paternalGrandmother)
        object.insert("paternalGrandmother"_L1, paternalGrandmother->toJson());
    if (maternalGrandfather)
        object.insert("maternalGrandfather"_L1, maternalGrandfather->toJson());
    if (maternalGrandmother)
        object.insert("maternalGrandmother"_L1, maternalGrandmother->toJson());
    return object;
}

tl::expected<GrandparentSet, JsonDecodeError> GrandparentSet::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    GrandparentSet set;
    set.paternalGrandfather = reader.optional("paternalGrandfather"_L1, &ParentSurvival::fromJson);
    set.paternalGrandmother = reader.optional("paternalGrandmother"_L1, &ParentSurvival::fromJson);
    set.maternalGrandfather = reader.optional("maternalGrandfather"_L1, &ParentSurvival::fromJson);
    set.maternalGrandmother = reader.optional("maternalGrandmother"_L1, &ParentSurvival::fromJson);
    return reader.finish(std::move(set));
}

size_t qHash(const GrandparentSet &value, size_t seed)
{
    return qHashMulti(seed, qHashOptional(value.paternalGrandfather), qHashOptional(value.paternalGrandmother),
                      qHashOptional(value.maternalGrandfather), qHashOptional(value.maternalGrandmother));
}
