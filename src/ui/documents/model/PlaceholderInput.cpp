#include "ui/documents/model/PlaceholderInput.h"

#include "templates/FieldValueValidation.h"

#include <QStringList>

PlaceholderInput::Kind PlaceholderInput::kind(const PlaceholderMapping &mapping)
{
    if (mapping.inferredType) {
        const QString type = mapping.inferredType->toLower();
        if (type == QLatin1String("bool"))
            return Kind::yesNo;
        if (type == QLatin1String("date"))
            return Kind::date;
        if (type == QLatin1String("textarea"))
            return Kind::textArea;
        return Kind::text;
    }
    const QString key = mapping.placeholder.toLower();
    if (key.startsWith(QLatin1String("has_")) || key.startsWith(QLatin1String("is_"))
        || key.endsWith(QLatin1String("_not")) || key.contains(QLatin1String(".has_"))
        || key.contains(QLatin1String(".is_")))
        return Kind::yesNo;
    return Kind::text;
}

std::optional<bool> PlaceholderInput::boolValue(const QString &current)
{
    const QString folded = current.toLower();
    if (folded == QLatin1String("true") || folded == QLatin1String("1") || folded == QLatin1String("yes"))
        return true;
    if (folded == QLatin1String("false") || folded == QLatin1String("0") || folded == QLatin1String("no"))
        return false;
    return std::nullopt;
}

QString PlaceholderInput::humanizedLabel(const QString &key)
{
    const QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QString text = pieces.size() >= 2 ? pieces.mid(1).join(QLatin1Char('.')) : key;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text.replace(QStringLiteral("caps"), QStringLiteral("(CAPS)"));

    // A letter is upper case when the nearest earlier character that counts (not a mark, a full
    // stop, an apostrophe or another case-ignorable one) is not a letter.
    QString result;
    result.reserve(text.size());
    bool afterLetter = false;
    for (const QChar c : std::as_const(text)) {
        if (c.isLetter()) {
            result += afterLetter ? c.toLower() : c.toUpper();
            afterLetter = true;
            continue;
        }
        result += c;
        const bool caseIgnorable = c == QLatin1Char('.') || c == QLatin1Char('\'') || c == QChar(0x2019)
            || c == QLatin1Char(':') || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing
            || c.category() == QChar::Other_Format;
        if (!caseIgnorable)
            afterLetter = false;
    }
    return result;
}

QString PlaceholderInput::fieldLabel(const PlaceholderMapping &mapping)
{
    return mapping.label ? *mapping.label : humanizedLabel(mapping.placeholder);
}

std::optional<QString> PlaceholderInput::validationMessage(const PlaceholderMapping &mapping, const QString &current)
{
    if (kind(mapping) == Kind::date)
        return std::nullopt;
    const FieldValueCheck check =
        validateFieldValue(current, mapping.inferredType.value_or(QStringLiteral("text")), false);
    return check.isValid ? std::nullopt : check.message;
}

QString PlaceholderInput::typedValue(const QString &key, const QString &text)
{
    return key.toLower().endsWith(QLatin1String("_caps")) ? text.toUpper() : text;
}

std::optional<PlainDate> PlaceholderInput::dateValue(const QString &current)
{
    return PlainDate::fromIsoText(current);
}

QString PlaceholderInput::dateText(const std::optional<PlainDate> &date)
{
    return date ? date->toString() : QString();
}

bool PlaceholderInput::showsRecordedValue(const PlaceholderMapping &mapping)
{
    return !mapping.displayValue.isEmpty() && mapping.issueType != PlaceholderMapping::IssueType::empty;
}
