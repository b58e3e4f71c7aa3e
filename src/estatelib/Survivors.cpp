#include "estatelib/Survivors.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QJsonObject Survivors::toJson() const
{
    QJsonObject object;
    object.insert("deathDate"_L1, EstateJson::instantValue(deathDate));
    object.insert("netIntestateEstate"_L1, netIntestateEstate.toJson());
    object.insert("personalEffects"_L1, personalEffects.toJson());
    object.insert("interjurisdictionalOffsets"_L1, EstateJson::array(interjurisdictionalOffsets));
    object.insert("spouses"_L1, EstateJson::array(spouses));
    object.insert("issue"_L1, EstateJson::array(issue));
    object.insert("parents"_L1, parents.toJson());
    object.insert("siblings"_L1, EstateJson::array(siblings));
    object.insert("grandparents"_L1, grandparents.toJson());
    object.insert("auntsUncles"_L1, EstateJson::array(auntsUncles));
    object.insert("indigenousDistribution"_L1, indigenousDistributionStatusJson(indigenousDistribution));
    object.insert("commorientes"_L1, commorientes.toJson());
    object.insert("multipleSpousePreconditionsMet"_L1, multipleSpousePreconditionsMet);
    return object;
}

tl::expected<Survivors, JsonDecodeError> Survivors::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Survivors survivors;
    survivors.deathDate = reader.required("deathDate"_L1, &EstateJson::decodeInstant);
    survivors.netIntestateEstate = reader.required("netIntestateEstate"_L1, &Money::fromJson);
    survivors.personalEffects = reader.required("personalEffects"_L1, &PersonalEffectsValuation::fromJson);
    survivors.interjurisdictionalOffsets =
        reader.list("interjurisdictionalOffsets"_L1, &InterjurisdictionalOffset::fromJson);
    survivors.spouses = reader.list("spouses"_L1, &SpouseEntry::fromJson);
    survivors.issue = reader.list("issue"_L1, &IssueLine::fromJson);
    survivors.parents = reader.required("parents"_L1, &ParentSet::fromJson);
    survivors.siblings = reader.list("siblings"_L1, &IssueLine::fromJson);
    survivors.grandparents = reader.required("grandparents"_L1, &GrandparentSet::fromJson);
    survivors.auntsUncles = reader.list("auntsUncles"_L1, &AuntUncleLine::fromJson);
    survivors.indigenousDistribution =
        reader.required("indigenousDistribution"_L1, &decodeIndigenousDistributionStatus);
    survivors.commorientes = reader.required("commorientes"_L1, &CommorientesContext::fromJson);
    survivors.multipleSpousePreconditionsMet =
        reader.required("multipleSpousePreconditionsMet"_L1, &JsonObjectReader::decodeBool);
    return reader.finish(std::move(survivors));
}

QByteArray Survivors::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

tl::expected<Survivors, JsonDecodeError> Survivors::fromJsonText(const QByteArray &text)
{
    const auto document = JsonObjectReader::parse(text);
    if (!document)
        return tl::unexpected(document.error());
    return fromJson(*document);
}

size_t qHash(const Survivors &value, size_t seed)
{
    seed = qHashMulti(seed, value.deathDate, value.netIntestateEstate, value.personalEffects,
                      value.interjurisdictionalOffsets, value.spouses, value.issue, value.parents);
    return qHashMulti(seed, value.siblings, value.grandparents, value.auntsUncles,
                      rawValue(value.indigenousDistribution), value.commorientes, value.multipleSpousePreconditionsMet);
}
