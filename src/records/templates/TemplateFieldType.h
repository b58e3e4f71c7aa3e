#pragma once

#include "foundation/json/EnumCoding.h"

#include <QString>

// The kind of a template field, stored in matter.json as its text ("text", "textarea", ...).
enum class TemplateFieldType {
    text,
    textarea,
    email,
    phone,
    number,
    currency,
    date,
    boolean,
    select,
    radio,
    checkbox,
    reference,
    address,
};

template <>
struct EnumCoding<TemplateFieldType>
{
    static constexpr auto table = RawValueTable<TemplateFieldType, 13>({{
        {TemplateFieldType::text, "text"},
        {TemplateFieldType::textarea, "textarea"},
        {TemplateFieldType::email, "email"},
        {TemplateFieldType::phone, "phone"},
        {TemplateFieldType::number, "number"},
        {TemplateFieldType::currency, "currency"},
        {TemplateFieldType::date, "date"},
        {TemplateFieldType::boolean, "bool"},
        {TemplateFieldType::select, "select"},
        {TemplateFieldType::radio, "radio"},
        {TemplateFieldType::checkbox, "checkbox"},
        {TemplateFieldType::reference, "reference"},
        {TemplateFieldType::address, "address"},
    }});
};

// The share of a form row a field takes, stored as "full", "half" or "third".
enum class TemplateFieldWidth {
    full,
    half,
    third
};

template <>
struct EnumCoding<TemplateFieldWidth>
{
    static constexpr auto table = RawValueTable<TemplateFieldWidth, 3>({{
        {TemplateFieldWidth::full, "full"},
        {TemplateFieldWidth::half, "half"},
        {TemplateFieldWidth::third, "third"},
    }});
};

// The name shown to users ("Text Area", "Yes/No", "Dropdown", ...).
QString fieldTypeDisplayName(TemplateFieldType type);
