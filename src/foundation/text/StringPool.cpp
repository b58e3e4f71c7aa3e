#include "foundation/text/StringPool.h"

QString StringPool::intern(const QString &text)
{
    return pooled(text, false);
}

std::optional<QString> StringPool::intern(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return intern(*text);
}

QString StringPool::own(const QString &text)
{
    return pooled(text, true);
}

std::optional<QString> StringPool::own(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return own(*text);
}

QString StringPool::pooled(const QString &text, bool copied)
{
    if (text.isEmpty())
        return copied ? QString() : text;
    const auto found = m_texts.constFind(text);
    if (found != m_texts.constEnd())
        return *found;
    const QString kept = copied ? QString(text.constData(), text.size()) : text;
    m_texts.insert(kept);
    return kept;
}
