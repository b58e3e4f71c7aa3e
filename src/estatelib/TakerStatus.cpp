#include "estatelib/TakerStatus.h"

#include "foundation/json/JsonObjectReader.h"

#include <QHash>

using namespace Qt::StringLiterals;

QJsonObject TakerStatus::toJson() const
{
    QJsonObject object;
    object.insert("survivedThirtyDays"_L1, survivedThirtyDays);
    object.insert("disclaimed"_L1, disclaimed);
    return object;
}

tl::expected<TakerStatus, JsonDecodeError> TakerStatus::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TakerStatus status;
    status.survivedThirtyDays = reader.required("survivedThirtyDays"_L1, &JsonObjectReader::decodeBool);
    status.disclaimed = reader.required("disclaimed"_L1, &JsonObjectReader::decodeBool);
    return reader.finish(status);
}

size_t qHash(const TakerStatus &status, size_t seed)
{
    return qHashMulti(seed, status.survivedThirtyDays, status.disclaimed);
}
