#pragma once

#include "records/templates/TemplateField.h"

// A template field whose identifier and key are both `key`, labelled as a template pack labels it.
inline TemplateField field(const QString &key, TemplateFieldType type = TemplateFieldType::text)
{
    TemplateField result;
    result.id = key;
    result.key = key;
    result.label = TemplateField::labelFromKey(key);
    result.type = type;
    return result;
}
