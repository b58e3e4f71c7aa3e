#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QList>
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

QString caseName(RefusalReason reason);
QList<RefusalReason> allRefusalReasons();
QJsonObject refusalReasonJson(RefusalReason reason);
tl::expected<RefusalReason, JsonDecodeError> decodeRefusalReason(const QJsonValue &value, const QStringList &path = {});
