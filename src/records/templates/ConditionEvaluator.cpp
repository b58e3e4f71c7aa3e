#include "records/templates/ConditionEvaluator.h"

using namespace FieldValueText;

namespace {

QString keyText(QStringView text)
{
    return trimmedBlanks(text).toString();
}

// Cuts `text` at every occurrence of `separator`, empty parts kept.
QList<QStringView> cut(QStringView text, QStringView separator)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            parts.append(text.sliced(start));
            return parts;
        }
        parts.append(text.sliced(start, at - start));
        start = at + separator.size();
    }
}

bool evaluateCondition(QStringView condition, const FieldValues &values)
{
    if (condition.isEmpty())
        return true;
    const QStringView t = trimmedBlanks(condition);

    static constexpr QStringView orSeparator = u" || ";
    static constexpr QStringView andSeparator = u" && ";
    if (t.contains(orSeparator)) {
        for (const QStringView part : cut(t, orSeparator)) {
            if (evaluateCondition(trimmedBlanks(part), values))
                return true;
        }
        return false;
    }
    if (t.contains(andSeparator)) {
        for (const QStringView part : cut(t, andSeparator)) {
            if (!evaluateCondition(trimmedBlanks(part), values))
                return false;
        }
        return true;
    }

    static constexpr QStringView isEmptySuffix = u" is_empty";
    static constexpr QStringView isNotEmptySuffix = u" is_not_empty";
    if (t.endsWith(isEmptySuffix)) {
        const auto it = values.constFind(keyText(t.chopped(isEmptySuffix.size())));
        return it == values.cend() || it->isEmpty();
    }
    if (t.endsWith(isNotEmptySuffix)) {
        const auto it = values.constFind(keyText(t.chopped(isNotEmptySuffix.size())));
        return it != values.cend() && !it->isEmpty();
    }

    static constexpr QStringView containsOperator = u" contains ";
    if (const qsizetype at = t.indexOf(containsOperator); at >= 0) {
        const QString value = valueOrEmpty(values, keyText(t.first(at)));
        const QStringView needle = trimmedCharacters(trimmedBlanks(t.sliced(at + containsOperator.size())), u"\"'");
        return value.toLower().contains(needle.toString().toLower());
    }

    static constexpr QStringView notEqualOperator = u" != ";
    static constexpr QStringView equalOperator = u" == ";
    for (const QStringView op : {notEqualOperator, equalOperator}) {
        const qsizetype at = t.indexOf(op);
        if (at < 0)
            continue;
        const QString value = valueOrEmpty(values, keyText(t.first(at)));
        const bool equal = ConditionEvaluator::normalizeLiteral(value)
            == ConditionEvaluator::normalizeLiteral(trimmedBlanks(t.sliced(at + op.size())));
        return op == notEqualOperator ? !equal : equal;
    }
    return true;
}

} // namespace

bool ConditionEvaluator::evaluate(const std::optional<QString> &condition, const FieldValues &values)
{
    return !condition || evaluateCondition(*condition, values);
}

QString ConditionEvaluator::normalizeLiteral(QStringView text)
{
    const QStringView stripped = trimmedCharacters(text, u"\"'");
    const QString lowered = stripped.toString().toLower();
    if (isTruthWord(lowered))
        return QStringLiteral("true");
    if (lowered == u"false" || lowered == u"no" || lowered == u"0" || stripped.isEmpty())
        return QStringLiteral("false");
    return stripped.toString();
}
