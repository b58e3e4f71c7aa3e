#include "estatelib/RefusalReason.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject refusalReasonJson(RefusalReason reason)
{
    return EstateJson::caseObject(rawValue(reason));
}

tl::expected<RefusalReason, JsonDecodeError> decodeRefusalReason(const QJsonValue &value, const QStringList &path)
{
    const auto found = EstateJson::singleCase(
        value, path,
        {"s135CourtOrderControls"_L1, "multipleSpouseAgreementUnderS125_1_a"_L1, "multipleSpouseCourtOrderUnderS126"_L1,
         "partialIntestacyUnsupportedInV1"_L1, "statutoryLegacyDataUnavailable"_L1});
    if (!found)
        return tl::unexpected(found.error());
    JsonObjectReader reader(found->second, EstateJson::child(path, found->first));
    if (const std::optional<RefusalReason> reason = fromRawValue<RefusalReason>(found->first))
        return reader.finish(*reason);
    return tl::unexpected(JsonDecodeError::dataCorrupted(path, EstateJson::invalidCaseCountText()));
}
