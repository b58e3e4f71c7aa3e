#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// How a derived calendar date is computed (the "derive" object of a date rule).
struct TemplateCalendarDerive final
{
    // Stored as "add_days", "add_business_days", "add_months" and "latest_of".
    enum class Op {
        addDays,
        addBusinessDays,
        addMonths,
        latestOf
    };

    Op op = Op::addDays;
    std::optional<QString> sourceField;
    std::optional<int> days;
    std::optional<int> months;
    // The field holding the day count; preferred to `days` when it holds a whole number.
    std::optional<QString> sourceFieldDays;
    std::optional<int> defaultDays;
    std::optional<QString> holidaySet;
    // For "latest_of": the ids of the rules whose dates are compared.
    std::optional<QStringList> dateIds;

    static tl::expected<TemplateCalendarDerive, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                          const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const TemplateCalendarDerive &) const = default;
};

template <>
struct EnumCoding<TemplateCalendarDerive::Op>
{
    static constexpr auto table = RawValueTable<TemplateCalendarDerive::Op, 4>({{
        {TemplateCalendarDerive::Op::addDays, "add_days"},
        {TemplateCalendarDerive::Op::addBusinessDays, "add_business_days"},
        {TemplateCalendarDerive::Op::addMonths, "add_months"},
        {TemplateCalendarDerive::Op::latestOf, "latest_of"},
    }});
};
