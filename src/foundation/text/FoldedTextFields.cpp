#include "foundation/text/FoldedTextFields.h"

#include "foundation/text/SearchFolding.h"

#include <algorithm>

namespace {

// Where `needle` first occurs in `text` at or after `from`, or -1: its first character is looked
// for with the character search (which reads many characters at a time) and the rest compared
// where it is found. Texts here are short, so this is quicker than a general substring search.
qsizetype find(QStringView text, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    const QStringView starts = text.first(std::max<qsizetype>(text.size() - needle.size() + 1, 0));
    const QChar first = needle.front();
    const QStringView rest = needle.sliced(1);
    while (from < starts.size()) {
        const qsizetype at = starts.indexOf(first, from);
        if (at < 0)
            return -1;
        if (text.sliced(at + 1, rest.size()) == rest)
            return at;
        from = at + 1;
    }
    return -1;
}

} // namespace

FoldedTextFields::FoldedTextFields(std::initializer_list<QStringView> texts)
{
    for (const QStringView text : texts) {
        if (m_count == kMaximumFields)
            break;
        const QString folded = foldedForSearch(text);
        if (folded == text)
            m_unchanged |= 1U << m_count;
        m_text += folded;
        m_ends[std::size_t(m_count++)] = m_text.size();
    }
    m_text.squeeze();
}

QStringView FoldedTextFields::field(qsizetype index) const
{
    if (index < 0 || index >= m_count)
        return {};
    const qsizetype begin = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
    return QStringView(m_text).sliced(begin, m_ends[std::size_t(index)] - begin);
}

bool FoldedTextFields::anyContains(QStringView foldedQuery, qsizetype fields) const
{
    const qsizetype count = std::min(fields, m_count);
    if (count <= 0)
        return false;
    const auto ends = m_ends.begin();
    const QStringView searched = QStringView(m_text).first(m_ends[std::size_t(count - 1)]);
    qsizetype from = 0;
    while (from <= searched.size()) {
        const qsizetype at = find(searched, foldedQuery, from);
        if (at < 0)
            return false;
        // The first text that ends at or after the match's start: the match is inside it when it
        // ends there too. Otherwise every later start in that text runs over its end as well, so
        // the search goes on from the next text.
        const auto holder = std::lower_bound(ends, ends + count, at + (foldedQuery.isEmpty() ? 0 : 1));
        if (holder == ends + count)
            return false;
        if (at + foldedQuery.size() <= *holder)
            return true;
        from = *holder;
    }
    return false;
}

unsigned FoldedTextFields::containing(QStringView foldedQuery, qsizetype fields) const
{
    const qsizetype count = std::min(fields, m_count);
    if (count <= 0 || foldedQuery.isEmpty())
        return 0;
    const QStringView searched = QStringView(m_text).first(m_ends[std::size_t(count - 1)]);
    unsigned found = 0;
    std::size_t holder = 0;
    for (qsizetype from = 0;;) {
        const qsizetype at = find(searched, foldedQuery, from);
        if (at < 0)
            return found;
        // The text the match starts in (a match never starts past the last one's end). Whether the
        // match is inside it or runs over its end, the search goes on from the next text.
        while (m_ends[holder] <= at)
            ++holder;
        if (at + foldedQuery.size() <= m_ends[holder])
            found |= 1U << holder;
        from = m_ends[holder];
    }
}
