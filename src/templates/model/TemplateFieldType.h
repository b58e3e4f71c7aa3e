#pragma once

#include <QList>
#include <QString>

#include <optional>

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

// The share of a form row a field takes, stored as "full", "half" or "third".
enum class TemplateFieldWidth {
    Full,
    Half,
    Third
};

// Every field type in declaration order.
QList<TemplateFieldType> allFieldTypes();
QString fieldTypeText(TemplateFieldType type);
// Exact, case-sensitive match of the stored text; none for any other text.
std::optional<TemplateFieldType> fieldTypeFromText(const QString &text);
// The name shown to users ("Text Area", "Yes/No", "Dropdown", ...).
QString fieldTypeDisplayName(TemplateFieldType type);

QString fieldWidthText(TemplateFieldWidth width);
std::optional<TemplateFieldWidth> fieldWidthFromText(const QString &text);
