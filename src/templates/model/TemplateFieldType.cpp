#include "templates/model/TemplateFieldType.h"

#include <array>

namespace {
struct FieldTypeEntry
{
    TemplateFieldType type;
    QLatin1StringView text;
    QLatin1StringView displayName;
};

constexpr std::array<FieldTypeEntry, 13> kFieldTypes{{
    {TemplateFieldType::Text, QLatin1StringView("text"), QLatin1StringView("Text")},
    {TemplateFieldType::Textarea, QLatin1StringView("textarea"), QLatin1StringView("Text Area")},
    {TemplateFieldType::Email, QLatin1StringView("email"), QLatin1StringView("Email")},
    {TemplateFieldType::Phone, QLatin1StringView("phone"), QLatin1StringView("Phone")},
    {TemplateFieldType::Number, QLatin1StringView("number"), QLatin1StringView("Number")},
    {TemplateFieldType::Currency, QLatin1StringView("currency"), QLatin1StringView("Currency")},
    {TemplateFieldType::Date, QLatin1StringView("date"), QLatin1StringView("Date")},
    {TemplateFieldType::Bool, QLatin1StringView("bool"), QLatin1StringView("Yes/No")},
    {TemplateFieldType::Select, QLatin1StringView("select"), QLatin1StringView("Dropdown")},
    {TemplateFieldType::Radio, QLatin1StringView("radio"), QLatin1StringView("Radio Buttons")},
    {TemplateFieldType::Checkbox, QLatin1StringView("checkbox"), QLatin1StringView("Checkbox")},
    {TemplateFieldType::Reference, QLatin1StringView("reference"), QLatin1StringView("Reference")},
    {TemplateFieldType::Address, QLatin1StringView("address"), QLatin1StringView("Address")},
}};

constexpr std::array<std::pair<TemplateFieldWidth, QLatin1StringView>, 3> kFieldWidths{{
    {TemplateFieldWidth::Full, QLatin1StringView("full")},
    {TemplateFieldWidth::Half, QLatin1StringView("half")},
    {TemplateFieldWidth::Third, QLatin1StringView("third")},
}};

const FieldTypeEntry &entryFor(TemplateFieldType type)
{
    return kFieldTypes[static_cast<std::size_t>(type)];
}
} // namespace

QList<TemplateFieldType> allFieldTypes()
{
    QList<TemplateFieldType> types;
    for (const FieldTypeEntry &entry : kFieldTypes)
        types.append(entry.type);
    return types;
}

QString fieldTypeText(TemplateFieldType type)
{
    return entryFor(type).text;
}

std::optional<TemplateFieldType> fieldTypeFromText(const QString &text)
{
    for (const FieldTypeEntry &entry : kFieldTypes) {
        if (text == entry.text)
            return entry.type;
    }
    return std::nullopt;
}

QString fieldTypeDisplayName(TemplateFieldType type)
{
    return entryFor(type).displayName;
}

QString fieldWidthText(TemplateFieldWidth width)
{
    return kFieldWidths[static_cast<std::size_t>(width)].second;
}

std::optional<TemplateFieldWidth> fieldWidthFromText(const QString &text)
{
    for (const auto &[width, name] : kFieldWidths) {
        if (text == name)
            return width;
    }
    return std::nullopt;
}
