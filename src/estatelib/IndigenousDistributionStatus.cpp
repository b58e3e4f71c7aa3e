#include "estatelib/IndigenousDistributionStatus.h"

#include "foundation/json/JsonObjectReader.h"

QJsonValue indigenousDistributionStatusJson(IndigenousDistributionStatus value)
{
    return rawValue(value);
}

tl::expected<IndigenousDistributionStatus, JsonDecodeError> decodeIndigenousDistributionStatus(const QJsonValue &value,
                                                                                               const QStringList &path)
{
    return JsonObjectReader::decodeEnumeration<IndigenousDistributionStatus>(
        value, path, [](const QString &text) { return fromRawValue<IndigenousDistributionStatus>(text); },
        QStringLiteral("IndigenousDistributionStatus"));
}
