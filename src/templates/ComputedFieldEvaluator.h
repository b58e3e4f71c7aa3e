#pragma once

#include "records/templates/FieldValueText.h"
#include "records/templates/ScaleDefinition.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class DateFormatter;

// The evaluator of the `computed_from` expressions of template fields: date arithmetic on business
// and calendar days, whole years between dates, fee scales, numbers in words, choices and joined
// texts, and "{key}" substitution. Pure: it reads only its arguments, writes nothing, and keeps no
// state but its two shared date formatters; it logs only a WARNING for an expression nested deeper
// than any template goes (256 levels), which gives no value. Evaluation happens on the main thread.
class ComputedFieldEvaluator final
{
public:
    using Scales = std::optional<QMap<QString, ScaleDefinition>>;

    // The expression's text, or no value. An absent or empty expression has no value; a function form
    // that applies decides the result (also when that is no value); any other expression has its
    // "{key}" references replaced by the keys' values.
    static std::optional<QString> evaluate(const std::optional<QString> &expression, const FieldValues &values,
                                           const Scales &scales);

    // The arguments of a function form, split at the commas outside double quotes and parentheses,
    // each trimmed of blanks. Empty arguments between commas are kept; a trailing empty one is not.
    static QStringList splitArguments(QStringView text);

    // "yyyy-MM-dd" and "EEEE, d MMMM yyyy" in en_AU and Australia/Sydney, made once on first use.
    static const DateFormatter &isoDateFormatter();
    static const DateFormatter &longAustralianDateFormatter();

    // 0 to 999,999,999 in English words with the British "and" ("one thousand and five"); none
    // outside that range.
    static std::optional<QString> numberWords(qint64 number);

    ComputedFieldEvaluator() = delete;
};
