#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

// Why the engine gives no distribution. The engine itself returns only s135CourtOrderControls and
// statutoryLegacyDataUnavailable. JSON: {"<case>": {}}.
enum class RefusalReason {
    s135CourtOrderControls,
    multipleSpouseAgreementUnderS125_1_a,
    multipleSpouseCourtOrderUnderS126,
    partialIntestacyUnsupportedInV1,
    statutoryLegacyDataUnavailable,
};

// Each case's raw text (its key in the JSON) is its name.
template <>
struct EnumCoding<RefusalReason>
{
    static constexpr auto table = RawValueTable<RefusalReason, 5>({{
        {RefusalReason::s135CourtOrderControls, "s135CourtOrderControls"},
        {RefusalReason::multipleSpouseAgreementUnderS125_1_a, "multipleSpouseAgreementUnderS125_1_a"},
        {RefusalReason::multipleSpouseCourtOrderUnderS126, "multipleSpouseCourtOrderUnderS126"},
        {RefusalReason::partialIntestacyUnsupportedInV1, "partialIntestacyUnsupportedInV1"},
        {RefusalReason::statutoryLegacyDataUnavailable, "statutoryLegacyDataUnavailable"},
    }});
};

QJsonObject refusalReasonJson(RefusalReason reason);
// The sentence shown for a refusal: what stopped the estimate and what to do about it.
QString refusalReasonText(RefusalReason reason);
tl::expected<RefusalReason, JsonDecodeError> decodeRefusalReason(const QJsonValue &value, const QStringList &path = {});
