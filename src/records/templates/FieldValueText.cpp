/*
 * Trims, unquotes and looks up field text; the trimming functions return views into the caller's
 * characters and copy nothing, so the text behind a result must outlive it.
 */
#include "records/templates/FieldValueText.h"

namespace FieldValueText {

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
} // namespace

QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QStringView trimmedCharacters(QStringView text, QStringView set)
{
    // Each end is stripped repeatedly and on its own: unquoted() turns ""a" into a, and a text
    // made only of quotes into an empty view.
    while (!text.isEmpty() && set.contains(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && set.contains(text.back()))
        text.chop(1);
    return text;
}

QStringView unquoted(QStringView text)
{
    return trimmedCharacters(text, u"\"");
}

bool isTruthWord(QStringView lowered)
{
    return lowered == u"true" || lowered == u"yes" || lowered == u"1";
}

QString valueOrEmpty(const FieldValues &values, const QString &key)
{
    const auto it = values.constFind(key);
    return it == values.cend() ? QString() : it.value();
}

} // namespace FieldValueText
