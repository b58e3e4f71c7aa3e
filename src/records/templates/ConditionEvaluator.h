#pragma once

#include "records/templates/FieldValueText.h"

#include <QString>
#include <QStringView>

#include <optional>

// The `visible_when` language of blocks, fields and calendar date rules. A condition is a chain of
// tests joined by " || " (loosest) and " && "; each test is "key is_empty", "key is_not_empty",
// "key contains literal", "key != literal" or "key == literal". There are no parentheses, and
// anything that does not read as a test is true. Pure: reads only its arguments.
class ConditionEvaluator final
{
public:
    // True when the thing the condition guards is shown; an absent or empty condition is true.
    static bool evaluate(const std::optional<QString> &condition, const FieldValues &values);

    // The comparison form of a value or literal used by == and !=: outer quotes removed; "true",
    // "yes", "1" (any case) give "true"; "false", "no", "0" (any case) and the empty text give
    // "false"; any other text is kept with its case.
    static QString normalizeLiteral(QStringView text);

    ConditionEvaluator() = delete;
};
