#include "foundation/files/FileNameSanitizer.h"

#include <QRegularExpression>

#include <string_view>

QString sanitizeFileNameComponent(const QString &text)
{
    static constexpr char16_t kForbidden[] = u"/\\:*?\"<>|";
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (std::u16string_view(kForbidden).find(c.unicode()) == std::u16string_view::npos)
            result += c;
    }
    result = result.trimmed();
    qsizetype start = 0;
    qsizetype end = result.size();
    while (start < end && result.at(start) == QLatin1Char('.'))
        ++start;
    while (end > start && result.at(end - 1) == QLatin1Char('.'))
        --end;
    return result.sliced(start, end - start);
}

bool isSingleSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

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
