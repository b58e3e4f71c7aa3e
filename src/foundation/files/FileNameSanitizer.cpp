#include "foundation/files/FileNameSanitizer.h"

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
