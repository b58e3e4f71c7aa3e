#include "estatelib/DistributionResult.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

DistributionResult DistributionResult::computed(const Distribution &distribution)
{
    DistributionResult result;
    result.kind = Kind::computed;
    result.distribution = distribution;
    return result;
}

DistributionResult DistributionResult::paused(PauseReason reason, const std::optional<Distribution> &provisional)
{
    DistributionResult result;
    result.kind = Kind::paused;
    result.pauseReason = reason;
    result.distribution = provisional;
    return result;
}

DistributionResult DistributionResult::refused(RefusalReason reason)
{
    DistributionResult result;
    result.kind = Kind::refused;
    result.refusalReason = reason;
    return result;
}

QJsonObject DistributionResult::toJson() const
{
    QJsonObject payload;
    switch (kind) {
    case Kind::computed:
        payload.insert("_0"_L1, distribution ? distribution->toJson() : QJsonObject());
        return EstateJson::caseObject(u"computed"_s, payload);
    case Kind::paused:
        payload.insert("reason"_L1, pauseReasonJson(pauseReason));
        if (distribution)
            payload.insert("provisional"_L1, distribution->toJson());
        return EstateJson::caseObject(u"paused"_s, payload);
    case Kind::refused:
        break;
    }
    payload.insert("reason"_L1, refusalReasonJson(refusalReason));
    return EstateJson::caseObject(u"refused"_s, payload);
}

tl::expected<DistributionResult, JsonDecodeError> DistributionResult::fromJson(const QJsonValue &value,
                                                                               const QStringList &path)
{
    const auto found = EstateJson::singleCase(value, path, {"computed"_L1, "paused"_L1, "refused"_L1});
    if (!found)
        return tl::unexpected(found.error());
    JsonObjectReader reader(found->second, EstateJson::child(path, found->first));
    if (found->first == "computed"_L1) {
        const Distribution distribution = reader.required("_0"_L1, &Distribution::fromJson);
        return reader.finish(computed(distribution));
    }
    if (found->first == "paused"_L1) {
        const PauseReason reason = reader.required("reason"_L1, &decodePauseReason);
        const std::optional<Distribution> provisional = reader.optional("provisional"_L1, &Distribution::fromJson);
        return reader.finish(paused(reason, provisional));
    }
    const RefusalReason reason = reader.required("reason"_L1, &decodeRefusalReason);
    return reader.finish(refused(reason));
}

QByteArray DistributionResult::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

size_t qHash(const DistributionResult &value, size_t seed)
{
    seed = qHashMulti(seed, int(value.kind), qHashOptional(value.distribution));
    switch (value.kind) {
    case DistributionResult::Kind::computed:
        return seed;
    case DistributionResult::Kind::paused:
        return qHashMulti(seed, int(value.pauseReason));
    case DistributionResult::Kind::refused:
        break;
    }
    return qHashMulti(seed, int(value.refusalReason));
}
