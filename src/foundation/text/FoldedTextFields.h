#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>

// A record's searched texts folded for searching (foldedForSearch), kept one after the other in one
// buffer: a search over many records reads one block of memory per record rather than one per text.
// At most kMaximumFields texts.
class FoldedTextFields final
{
public:
    static constexpr qsizetype kMaximumFields = 8;

    FoldedTextFields() = default;
    // Folds each text; texts beyond kMaximumFields are left out.
    explicit FoldedTextFields(std::initializer_list<QStringView> texts);

    // The number of texts; 0 for none.
    qsizetype size() const { return m_count; }
    // The text at `index` (from 0), folded.
    QStringView field(qsizetype index) const;
    // Whether any one text contains `foldedQuery`, which is folded already; a match never spans two
    // texts. An empty query is contained in every record with a text.
    bool anyContains(QStringView foldedQuery) const { return anyContains(foldedQuery, m_count); }
    // The same over the first `fields` texts only.
    bool anyContains(QStringView foldedQuery, qsizetype fields) const;
    // Whether text `index` was folded already: its folded text is the text as given.
    bool isUnchanged(qsizetype index) const { return index >= 0 && index < m_count && (m_unchanged >> index) & 1U; }
    // Which of the first `fields` texts contain `foldedQuery` (not empty): bit i for text i.
    unsigned containing(QStringView foldedQuery, qsizetype fields) const;

private:
    QString m_text;
    std::array<qsizetype, kMaximumFields> m_ends{}; // where each text ends in m_text
    qsizetype m_count = 0;
    unsigned m_unchanged = 0; // bit i: text i as given
};
