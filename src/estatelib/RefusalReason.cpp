#include "estatelib/RefusalReason.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject refusalReasonJson(RefusalReason reason)
{
    return EstateJson::caseObject(rawValue(reason));
}

QString refusalReasonText(RefusalReason reason)
{
    switch (reason) {
    case RefusalReason::s135CourtOrderControls:
        return u"s 135 \u2014 court order controls distribution; consult the order."_s;
    case RefusalReason::multipleSpouseAgreementUnderS125_1_a:
        return u"Multiple-spouse agreement under s 125(1)(a) \u2014 not supported in v1."_s;
    case RefusalReason::multipleSpouseCourtOrderUnderS126:
        return u"Multiple-spouse court order under s 126 \u2014 not supported in v1."_s;
    case RefusalReason::partialIntestacyUnsupportedInV1:
        return u"Partial intestacy \u2014 unsupported in v1. Combine the will's distribution with this estimate "
               u"manually."_s;
    case RefusalReason::statutoryLegacyDataUnavailable:
        break;
    }
    return u"The statutory legacy can't be worked out for this date of death: the price index needs its December "
           u"2005 figure and a figure published before the death, and the cash-rate table the interest year. "
           u"Refresh the estate-law reference data, or add the missing figures, and calculate again."_s;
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
