#include "foundation/text/FoldedTextFields.h"

#include "foundation/text/SearchFolding.h"

#include <algorithm>

FoldedTextFields::FoldedTextFields(std::initializer_list<QStringView> texts)
{
    for (const QStringView text : texts) {
        if (m_count == kMaximumFields)
            break;
        m_text += foldedForSearch(text);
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
        const qsizetype at = searched.indexOf(foldedQuery, from);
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
