#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A label known by the words it is made of rather than by its wording: issuing bodies word one label
// in many ways ("Shares held", "Number of securities", "Closing holding balance", "Quantity held"),
// and each way holds a head term and a qualifier. A text stands for the concept's `label` when it
// reads as a label (no number, at most RecordPatterns::kLongestLabel words), holds a word of each of
// `needs`, no word of `never` (the words of a neighbouring detail's label: "opening" for a closing
// balance, "name" for a number), and no word outside the concept's own but "your" or "this", or one
// more printed in lower case when it runs to three words or more ("Number of shares registered"; a
// capitalised word is a name: "Example Super Fund" is a letterhead, not a fund's label). Words are compared as
// RecordPatterns::labelWords() folds them, so that text recognition's usual confusions and item
// numbers, translations, colons and leaders around the label do not matter.
//
//   const LabelConcept held(QStringLiteral("Units held"),
//                           {QStringLiteral("shares units"), QStringLiteral("held balance")},
//                           QStringLiteral("closing"), QStringLiteral("opening"));
//   held.matches(QStringLiteral("Closing share balance:")); // true
class LabelConcept final
{
public:
    // Each of `needs`, `may` and `never` is words apart by spaces.
    LabelConcept(QString label, const QStringList &needs, const QString &may = {}, const QString &never = {});

    // The label of the record's own that a text matching this concept is written with.
    const QString &label() const { return m_label; }
    bool matches(const QString &text) const;
    // Whether `word` is one of the concept's own words (of `needs` or `may`), compared as folded.
    bool owns(const QString &word) const;
    // Whether `text` holds a word of `never`, compared as labelWords() folds them: a text printed
    // for a neighbouring detail ("BSB and account number" beside a member's account number).
    bool forbids(const QString &text) const;
    // The words the concept is made of (those of `needs`, `may` and `never`), as given.
    const QStringList &words() const { return m_words; }

    // The one label of `concepts` that `text` stands for; none when it matches none, or concepts of
    // two different labels.
    static std::optional<QString> labelOf(const QString &text, const QList<LabelConcept> &concepts);

private:
    QString m_label;
    QList<QSet<QString>> m_needs;
    QSet<QString> m_own;
    QSet<QString> m_never;
    QStringList m_words;
};
