#include "foundation/text/TextTrimming.h"

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringView trimmedSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

bool holdsOnlySpacesAndTabs(QStringView text)
{
    return trimmedSpacesAndTabs(text).isEmpty();
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}
