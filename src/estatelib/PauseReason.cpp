#include "estatelib/PauseReason.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QString caseName(PauseReason)
{
    return u"s133_4IndigenousApplicationPending"_s;
}

QJsonObject pauseReasonJson(PauseReason reason)
{
    return EstateJson::caseObject(caseName(reason));
}

tl::expected<PauseReason, JsonDecodeError> decodePauseReason(const QJsonValue &value, const QStringList &path)
{
    const auto found = EstateJson::singleCase(value, path, {"s133_4IndigenousApplicationPending"_L1});
    if (!found)
        return tl::unexpected(found.error());
    JsonObjectReader reader(found->second, EstateJson::child(path, found->first));
    return reader.finish(PauseReason::s133_4IndigenousApplicationPending);
}
