#pragma once

#include "foundation/json/EnumCoding.h"

#include <QString>

// The kind of a template field, stored in matter.json as its text ("text", "textarea", ...).
enum class TemplateFieldType {
    Text,
    Textarea,
    Email,
    Phone,
    Number,
    Currency,
    Date,
    Bool,
    Select,
    Radio,
    Checkbox,
    Reference,
    Address,
};

template <>
struct EnumCoding<TemplateFieldType>
{
    static constexpr auto table = RawValueTable<TemplateFieldType, 13>({{
        {TemplateFieldType::Text, "text"},
        {TemplateFieldType::Textarea, "textarea"},
        {TemplateFieldType::Email, "email"},
        {TemplateFieldType::Phone, "phone"},
        {TemplateFieldType::Number, "number"},
        {TemplateFieldType::Currency, "currency"},
        {TemplateFieldType::Date, "date"},
        {TemplateFieldType::Bool, "bool"},
        {TemplateFieldType::Select, "select"},
        {TemplateFieldType::Radio, "radio"},
        {TemplateFieldType::Checkbox, "checkbox"},
        {TemplateFieldType::Reference, "reference"},
        {TemplateFieldType::Address, "address"},
    }});
};

// The share of a form row a field takes, stored as "full", "half" or "third".
enum class TemplateFieldWidth {
    Full,
    Half,
    Third
};

template <>
struct EnumCoding<TemplateFieldWidth>
{
    static constexpr auto table = RawValueTable<TemplateFieldWidth, 3>({{
        {TemplateFieldWidth::Full, "full"},
        {TemplateFieldWidth::Half, "half"},
        {TemplateFieldWidth::Third, "third"},
    }});
};

// The name shown to users ("Text Area", "Yes/No", "Dropdown", ...).
QString fieldTypeDisplayName(TemplateFieldType type);
