#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

#include <tl/expected.hpp>

// The state of an application, notice or court order for the distribution of an indigenous person's estate; each case's
// raw text is its name (matched exactly, letter case included).
enum class IndigenousDistributionStatus {
    none,
    applicationOrNoticePending,
    orderInForce
};

template <>
struct EnumCoding<IndigenousDistributionStatus>
{
    static constexpr auto table = RawValueTable<IndigenousDistributionStatus, 3>({{
        {IndigenousDistributionStatus::none, "none"},
        {IndigenousDistributionStatus::applicationOrNoticePending, "applicationOrNoticePending"},
        {IndigenousDistributionStatus::orderInForce, "orderInForce"},
    }});
};

QJsonValue indigenousDistributionStatusJson(IndigenousDistributionStatus value);
tl::expected<IndigenousDistributionStatus, JsonDecodeError> decodeIndigenousDistributionStatus(
    const QJsonValue &value, const QStringList &path = {});
