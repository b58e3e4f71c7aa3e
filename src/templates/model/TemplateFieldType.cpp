#include "templates/model/TemplateFieldType.h"

QString fieldTypeDisplayName(TemplateFieldType type)
{
    switch (type) {
    case TemplateFieldType::Text:
        return QStringLiteral("Text");
    case TemplateFieldType::Textarea:
        return QStringLiteral("Text Area");
    case TemplateFieldType::Email:
        return QStringLiteral("Email");
    case TemplateFieldType::Phone:
        return QStringLiteral("Phone");
    case TemplateFieldType::Number:
        return QStringLiteral("Number");
    case TemplateFieldType::Currency:
        return QStringLiteral("Currency");
    case TemplateFieldType::Date:
        return QStringLiteral("Date");
    case TemplateFieldType::Bool:
        return QStringLiteral("Yes/No");
    case TemplateFieldType::Select:
        return QStringLiteral("Dropdown");
    case TemplateFieldType::Radio:
        return QStringLiteral("Radio Buttons");
    case TemplateFieldType::Checkbox:
        return QStringLiteral("Checkbox");
    case TemplateFieldType::Reference:
        return QStringLiteral("Reference");
    case TemplateFieldType::Address:
        return QStringLiteral("Address");
    }
    return {};
}
