#include "records/templates/TemplateFieldType.h"

QString fieldTypeDisplayName(TemplateFieldType type)
{
    switch (type) {
    case TemplateFieldType::text:
        return QStringLiteral("Text");
    case TemplateFieldType::textarea:
        return QStringLiteral("Text Area");
    case TemplateFieldType::email:
        return QStringLiteral("Email");
    case TemplateFieldType::phone:
        return QStringLiteral("Phone");
    case TemplateFieldType::number:
        return QStringLiteral("Number");
    case TemplateFieldType::currency:
        return QStringLiteral("Currency");
    case TemplateFieldType::date:
        return QStringLiteral("Date");
    case TemplateFieldType::boolean:
        return QStringLiteral("Yes/No");
    case TemplateFieldType::select:
        return QStringLiteral("Dropdown");
    case TemplateFieldType::radio:
        return QStringLiteral("Radio Buttons");
    case TemplateFieldType::checkbox:
        return QStringLiteral("Checkbox");
    case TemplateFieldType::reference:
        return QStringLiteral("Reference");
    case TemplateFieldType::address:
        return QStringLiteral("Address");
    }
    return {};
}
