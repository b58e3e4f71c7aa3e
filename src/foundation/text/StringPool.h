#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Hands out one copy of each distinct text, so that the many equal texts of a large listing (the
// same matter type, calendar title or institution name in thousands of matters) share one buffer
// instead of each holding its own. Lives as long as the listing is being made; one thread.
class StringPool
{
public:
    // The pooled copy of `text` (the first one seen); an empty text comes back as it is.
    QString intern(const QString &text);
    // The same for an optional text.
    std::optional<QString> intern(const std::optional<QString> &text);

private:
    QSet<QString> m_texts;
};
