#include "templates/TemplateCalendarDerive.h"

#include "foundation/JsonObjectReader.h"

#include <QJsonArray>

#include <array>

namespace {
constexpr std::array<std::pair<TemplateCalendarDerive::Op, QLatin1StringView>, 4> kOps{{
    {TemplateCalendarDerive::Op::AddDays, QLatin1StringView("add_days")},
    {TemplateCalendarDerive::Op::AddBusinessDays, QLatin1StringView("add_business_days")},
    {TemplateCalendarDerive::Op::AddMonths, QLatin1StringView("add_months")},
    {TemplateCalendarDerive::Op::LatestOf, QLatin1StringView("latest_of")},
}};
} // namespace

QString TemplateCalendarDerive::opText(Op op)
{
    return kOps[static_cast<std::size_t>(op)].second;
}

std::optional<TemplateCalendarDerive::Op> TemplateCalendarDerive::opFromText(const QString &text)
{
    for (const auto &[op, name] : kOps) {
        if (text == name)
            return op;
    }
    return std::nullopt;
}

tl::expected<TemplateCalendarDerive, JsonDecodeError> TemplateCalendarDerive::fromJson(const QJsonValue &value,
                                                                                       const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateCalendarDerive derive;
    derive.op = reader.enumeration(QLatin1StringView("op"), &TemplateCalendarDerive::opFromText, QStringLiteral("Op"));
    derive.sourceField = reader.optionalString(QLatin1StringView("source_field"));
    derive.days = reader.optionalInt(QLatin1StringView("days"));
    derive.months = reader.optionalInt(QLatin1StringView("months"));
    derive.sourceFieldDays = reader.optionalString(QLatin1StringView("source_field_days"));
    derive.defaultDays = reader.optionalInt(QLatin1StringView("default_days"));
    derive.holidaySet = reader.optionalString(QLatin1StringView("holiday_set"));
    derive.dateIds = reader.optionalStringList(QLatin1StringView("date_ids"));
    return reader.finish(std::move(derive));
}

QJsonObject TemplateCalendarDerive::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("op"), opText(op));
    if (sourceField)
        object.insert(QLatin1StringView("source_field"), *sourceField);
    if (days)
        object.insert(QLatin1StringView("days"), *days);
    if (months)
        object.insert(QLatin1StringView("months"), *months);
    if (sourceFieldDays)
        object.insert(QLatin1StringView("source_field_days"), *sourceFieldDays);
    if (defaultDays)
        object.insert(QLatin1StringView("default_days"), *defaultDays);
    if (holidaySet)
        object.insert(QLatin1StringView("holiday_set"), *holidaySet);
    if (dateIds)
        object.insert(QLatin1StringView("date_ids"), QJsonArray::fromStringList(*dateIds));
    return object;
}
