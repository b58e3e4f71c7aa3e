#include "estatelib/IssueLine.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

IssueLine IssueLine::alive(const PersonID &id, const OtherParentRef &otherParent, const TakerStatus &status)
{
    IssueLine line;
    line.kind = Kind::alive;
    line.id = id;
    line.otherParent = otherParent;
    line.status = status;
    return line;
}

IssueLine IssueLine::predeceased(const PersonID &originalID, const OtherParentRef &otherParent,
                                 const QList<IssueLine> &descendants)
{
    IssueLine line;
    line.kind = Kind::predeceased;
    line.id = originalID;
    line.otherParent = otherParent;
    line.descendants = descendants;
    return line;
}

IssueLine IssueLine::stillborn()
{
    return IssueLine();
}

IssueLine IssueLine::posthumous(const PersonID &id, const OtherParentRef &otherParent, const TakerStatus &status)
{
    IssueLine line = alive(id, otherParent, status);
    line.kind = Kind::posthumous;
    return line;
}

QJsonObject IssueLine::toJson() const
{
    QJsonObject payload;
    switch (kind) {
    case Kind::alive:
    case Kind::posthumous:
        payload.insert("id"_L1, id.toJson());
        payload.insert("otherParent"_L1, otherParent.toJson());
        payload.insert("status"_L1, status.toJson());
        return EstateJson::caseObject(kind == Kind::alive ? u"alive"_s : u"posthumous"_s, payload);
    case Kind::predeceased: {
        payload.insert("originalID"_L1, id.toJson());
        payload.insert("otherParent"_L1, otherParent.toJson());
        QJsonArray lines;
        for (const IssueLine &line : descendants)
            lines.append(line.toJson());
        payload.insert("descendants"_L1, lines);
        return EstateJson::caseObject(u"predeceased"_s, payload);
    }
    case Kind::stillborn:
        break;
    }
    return EstateJson::caseObject(u"stillborn"_s);
}

tl::expected<IssueLine, JsonDecodeError> IssueLine::fromJson(const QJsonValue &value, const QStringList &path)
{
    const auto found =
        EstateJson::singleCase(value, path, {"alive"_L1, "predeceased"_L1, "stillborn"_L1, "posthumous"_L1});
    if (!found)
        return tl::unexpected(found.error());
    const QString &name = found->first;
    JsonObjectReader reader(found->second, EstateJson::child(path, name));
    if (name == "stillborn"_L1)
        return reader.finish(stillborn());
    if (name == "predeceased"_L1) {
        const PersonID originalID = reader.required("originalID"_L1, &PersonID::fromJson);
        const OtherParentRef otherParent = reader.required("otherParent"_L1, &OtherParentRef::fromJson);
        const QList<IssueLine> descendants = reader.list("descendants"_L1, &IssueLine::fromJson);
        return reader.finish(predeceased(originalID, otherParent, descendants));
    }
    const PersonID id = reader.required("id"_L1, &PersonID::fromJson);
    const OtherParentRef otherParent = reader.required("otherParent"_L1, &OtherParentRef::fromJson);
    const TakerStatus status = reader.required("status"_L1, &TakerStatus::fromJson);
    return reader.finish(name == "alive"_L1 ? alive(id, otherParent, status) : posthumous(id, otherParent, status));
}

bool IssueLine::operator==(const IssueLine &other) const
{
    return kind == other.kind && id == other.id && otherParent == other.otherParent && status == other.status
        && std::equal(descendants.cbegin(), descendants.cend(), other.descendants.cbegin(), other.descendants.cend());
}

size_t qHash(const IssueLine &value, size_t seed)
{
    seed = qHashMulti(seed, int(value.kind));
    switch (value.kind) {
    case IssueLine::Kind::alive:
    case IssueLine::Kind::posthumous:
        return qHashMulti(seed, value.id, value.otherParent, value.status);
    case IssueLine::Kind::predeceased:
        seed = qHashMulti(seed, value.id, value.otherParent, value.descendants.size());
        for (const IssueLine &line : value.descendants)
            seed = qHash(line, seed);
        return seed;
    case IssueLine::Kind::stillborn:
        break;
    }
    return seed;
}
