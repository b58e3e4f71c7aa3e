#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <tl/expected.hpp>

#include <optional>

// The state of an application, notice or court order for the distribution of an indigenous person's estate; each case's
// raw text is its name.
enum class IndigenousDistributionStatus {
    none,
    applicationOrNoticePending,
    orderInForce
};

QString rawValue(IndigenousDistributionStatus value);
// The case whose name matches exactly (letter case included), or none.
std::optional<IndigenousDistributionStatus> indigenousDistributionStatusFromRawValue(QStringView text);
QList<IndigenousDistributionStatus> allIndigenousDistributionStatuses();

QJsonValue indigenousDistributionStatusJson(IndigenousDistributionStatus value);
tl::expected<IndigenousDistributionStatus, JsonDecodeError> decodeIndigenousDistributionStatus(
    const QJsonValue &value, const QStringList &path = {});
