#include "matters/FileNameSanitizer.h"

#include <QRegularExpression>

QString sanitizeFileName(const QString &title)
{
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:?%*|\"<>]+"));
    // "\s" is any Unicode white space (a no-break space too), not only ASCII's.
    static const QRegularExpression hyphenRun(QStringLiteral("\\s*-(?:\\s*-)+\\s*"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaceRun(QStringLiteral(" {2,}"));
    QString text = title;
    text.replace(forbidden, QStringLiteral("-"));
    text.replace(hyphenRun, QStringLiteral(" - "));
    text.replace(spaceRun, QStringLiteral(" "));
    const auto isTrimmed = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-');
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}
