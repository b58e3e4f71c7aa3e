#pragma once

#include "estatelib/EstateInput.h"
#include "estatelib/ScheduleRef.h"

// A probate cost estimate: professional costs, the GST on them, the court's filing fee and the
// schedules they came from. total = professionalFee + professionalFeeGST + filingFee.
struct Quote final
{
    struct Citations
    {
        ScheduleRef professionalSchedule;
        ScheduleRef filingSchedule;
        bool operator==(const Citations &) const = default;
    };

    EstateInput input;
    Money professionalFee;
    Money professionalFeeGST;
    Money filingFee;
    Money total;
    Citations citations;
    QDateTime calculatedAt;

    QJsonObject toJson() const;
    static tl::expected<Quote, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Quote &) const = default;
};

size_t qHash(const Quote &value, size_t seed = 0);
