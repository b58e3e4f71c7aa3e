#include "estatelib/RefusalReason.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QString caseName(RefusalReason reason)
{
    switch (reason) {
    case RefusalReason::s135CourtOrderControls:
        return u"s135CourtOrderControls"_s;
    case RefusalReason::multipleSpouseAgreementUnderS125_1_a:
        return u"multipleSpouseAgreementUnderS125_1_a"_s;
    case RefusalReason::multipleSpouseCourtOrderUnderS126:
        return u"multipleSpouseCourtOrderUnderS126"_s;
    case RefusalReason::partialIntestacyUnsupportedInV1:
        return u"partialIntestacyUnsupportedInV1"_s;
    case RefusalReason::statutoryLegacyDataUnavailable:
        return u"statutoryLegacyDataUnavailable"_s;
    }
    return {};
}

QList<RefusalReason> allRefusalReasons()
{
    return {RefusalReason::s135CourtOrderControls, RefusalReason::multipleSpouseAgreementUnderS125_1_a,
            RefusalReason::multipleSpouseCourtOrderUnderS126, RefusalReason::partialIntestacyUnsupportedInV1,
            RefusalReason::statutoryLegacyDataUnavailable};
}

QJsonObject refusalReasonJson(RefusalReason reason)
{
    return EstateJson::caseObject(caseName(reason));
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
    for (const RefusalReason reason : allRefusalReasons()) {
        if (caseName(reason) == found->first)
            return reader.finish(reason);
    }
    return tl::unexpected(JsonDecodeError::dataCorrupted(path, EstateJson::invalidCaseCountText()));
}
