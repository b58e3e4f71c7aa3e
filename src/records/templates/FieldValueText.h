#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// The flat field values of a matter: dotted snake_case keys to text.
using FieldValues = QHash<QString, QString>;

// Small text rules shared by the expression and condition languages.
namespace FieldValueText {

// `text` without leading and trailing blanks: tabs and the Unicode space separators (line breaks
// are not blanks).
QStringView trimmedBlanks(QStringView text);

// `text` without the characters of `set` at either end.
QStringView trimmedCharacters(QStringView text, QStringView set);

// `text` without leading and trailing double quotes.
QStringView unquoted(QStringView text);

// "true", "yes" or "1" (the text is compared as given; callers lower-case it first).
bool isTruthWord(QStringView lowered);

// The value of `key`, or the empty text when the map has none.
QString valueOrEmpty(const FieldValues &values, const QString &key);

} // namespace FieldValueText
