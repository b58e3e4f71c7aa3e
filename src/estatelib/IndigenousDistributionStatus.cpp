#include "estatelib/IndigenousDistributionStatus.h"

#include "foundation/json/JsonObjectReader.h"

QString rawValue(IndigenousDistributionStatus value)
{
    switch (value) {
    case IndigenousDistributionStatus::none:
        return QStringLiteral("none");
    case IndigenousDistributionStatus::applicationOrNoticePending:
        return QStringLiteral("applicationOrNoticePending");
    case IndigenousDistributionStatus::orderInForce:
        return QStringLiteral("orderInForce");
    }
    return {};
}

std::optional<IndigenousDistributionStatus> indigenousDistributionStatusFromRawValue(QStringView text)
{
    for (const IndigenousDistributionStatus value : allIndigenousDistributionStatuses()) {
        if (text == rawValue(value))
            return value;
    }
    return std::nullopt;
}

QList<IndigenousDistributionStatus> allIndigenousDistributionStatuses()
{
    return {IndigenousDistributionStatus::none, IndigenousDistributionStatus::applicationOrNoticePending,
            IndigenousDistributionStatus::orderInForce};
}

QJsonValue indigenousDistributionStatusJson(IndigenousDistributionStatus value)
{
    return rawValue(value);
}

tl::expected<IndigenousDistributionStatus, JsonDecodeError> decodeIndigenousDistributionStatus(const QJsonValue &value,
                                                                                               const QStringList &path)
{
    return JsonObjectReader::decodeEnumeration<IndigenousDistributionStatus>(
        value, path, [](const QString &text) { return indigenousDistributionStatusFromRawValue(text); },
        QStringLiteral("IndigenousDistributionStatus"));
}
