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

    // The pooled copy of `text` in a buffer the pool made (the first time the text is seen), never
    // `text`'s own: what is kept from a large listing then holds nothing of it, and the listing's
    // memory can go back to the system once it goes, however few of its texts are kept. For a pool
    // filled through this alone; an empty text comes back empty.
    QString own(const QString &text);
    std::optional<QString> own(const std::optional<QString> &text);

private:
    // The pooled text equal to `text`; the first time, `text` itself or, `copied`, a copy of it.
    QString pooled(const QString &text, bool copied);

    QSet<QString> m_texts;
};
