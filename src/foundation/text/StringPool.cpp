#include "foundation/text/StringPool.h"

QString StringPool::intern(const QString &text)
{
    if (text.isEmpty())
        return text;
    const auto found = m_texts.constFind(text);
    if (found != m_texts.constEnd())
        return *found;
    m_texts.insert(text);
    return text;
}

std::optional<QString> StringPool::intern(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return intern(*text);
}
