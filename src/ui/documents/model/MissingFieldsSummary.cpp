/*
 * Turns blank keys into readable labels and cuts the list at kMaxVisibleFields, a limit that
 * listedKeys and hiddenCount share so that the keys listed and the keys counted add up to the
 * whole.
 */
#include "ui/documents/model/MissingFieldsSummary.h"

namespace {

// First letter of each word upper case, the rest lower case.
QString capitalisedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Digits count as letters here, so "2nd" stays "2nd", while "ABN" becomes "Abn".
    bool afterLetter = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            result += afterLetter ? c.toLower() : c.toUpper();
            afterLetter = true;
        } else {
            result += c;
            afterLetter = false;
        }
    }
    return result;
}

} // namespace

QString MissingFieldsSummary::label(const QString &key, const LabelLookup &lookup)
{
    // Calling an empty std::function would throw, hence the test. A lookup signals "no label" by
    // returning the key itself.
    if (lookup) {
        if (const QString looked = lookup(key); looked != key)
            return looked;
    }
    return prettified(key);
}

QString MissingFieldsSummary::prettified(const QString &key)
{
    QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (QString &piece : pieces)
        piece = capitalisedWords(piece.replace(QLatin1Char('_'), QLatin1Char(' ')));
    return pieces.join(QStringLiteral(" — "));
}

QStringList MissingFieldsSummary::listedKeys(const QStringList &keys, bool showAll)
{
    // mid() stops at the end of a shorter list. Of 12 keys, 10 are listed and hiddenCount gives 2.
    return showAll ? keys : keys.mid(0, kMaxVisibleFields);
}

int MissingFieldsSummary::hiddenCount(const QStringList &keys, bool showAll)
{
    if (showAll || keys.size() <= kMaxVisibleFields)
        return 0;
    return static_cast<int>(keys.size()) - kMaxVisibleFields;
}
