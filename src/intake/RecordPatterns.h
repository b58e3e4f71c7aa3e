#pragma once

#include "intake/LabelConcept.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// How the rules-based document reader fills one record from a document's text: for each property,
// the patterns that find its value. A pattern's named group "value" (or else its whole match) is the
// value, trimmed. What no pattern finds stays out of the record; nothing is guessed.
//
//   RecordPatterns patterns;
//   patterns.text(QStringLiteral("surname"), {RecordPatterns::labelled({QStringLiteral("Surname")})})
//           .oneOf(QStringLiteral("sex"), {RecordPatterns::labelled({QStringLiteral("Sex")})},
//                  {{QStringLiteral("male"), {QStringLiteral("Male"), QStringLiteral("M")}}});
//
// Copies share their compiled patterns; read() is safe on any thread.
class RecordPatterns final
{
public:
    // Follows, in a recognised text, a word text recognition is unsure of (U+FFFD). A value that holds
    // one is never taken: a wrong value is worse than none.
    static constexpr char16_t kDoubtful = 0xFFFD;

    // The raw value of a closed set and the words a document writes it with (compared ignoring case).
    using Choice = std::pair<QString, QStringList>;

    // A text property: the value of the first pattern, in the order given, that matches anywhere.
    RecordPatterns &text(const QString &property, const QList<QRegularExpression> &patterns);
    // A list of text: every value of every pattern, in the order they stand in the text, without
    // repeats.
    RecordPatterns &textList(const QString &property, const QList<QRegularExpression> &patterns);
    // A closed set: the first value found that is one of a choice's words gives that choice's raw
    // value; a value that is none of them is passed over.
    RecordPatterns &oneOf(const QString &property, const QList<QRegularExpression> &patterns,
                          const QList<Choice> &choices);
    // A truth value: true when any pattern matches; otherwise left out (never false by absence).
    RecordPatterns &flag(const QString &property, const QList<QRegularExpression> &patterns);
    // A list of text read from a block: the lines after the first line `heading` matches, up to the
    // first blank line or the first line `line` does not match; each line's value, without repeats.
    RecordPatterns &block(const QString &property, const QRegularExpression &heading, const QRegularExpression &line);
    // A reading no pattern expresses (one that tests a check digit, or splits a sentence into names):
    // what `read` gives for the whole text, unless a rule before it has filled the property. A null,
    // an empty text and an empty list are left out. `read` must be safe on any thread.
    RecordPatterns &computed(const QString &property, std::function<QJsonValue(const QString &documentText)> read);
    // A check of what the rules before it found for `property` against the whole text (a value printed
    // twice that must agree, a check digit printed elsewhere): a value `keeps` refuses is left out,
    // and no rule after it fills the property again. `keeps` must be safe on any thread.
    RecordPatterns &vetted(const QString &property,
                           std::function<bool(const QJsonValue &value, const QString &documentText)> keeps);
    // Labels a document of this kind prints beside details this record does not read ("Sex",
    // "Place of issue"): known as labels all the same (labels()), so that none of them is taken for
    // a value and each heads a cell of its own in a form's layout.
    RecordPatterns &printedLabels(const QStringList &labels);
    // Labels known by their words (LabelConcept): a "label: value" line, or a label alone on its
    // line before its value, whose label one of them stands for reads as if printed with that
    // concept's label, which is one of this record's.
    RecordPatterns &concepts(const QList<LabelConcept> &concepts);
    const QList<LabelConcept> &labelConcepts() const { return m_concepts; }

    // The record read from `documentText`, its "label: value" lines whose labels are this record's
    // printed in other words read as if printed with this record's. A text value that is itself one of the labels of
    // this record's label patterns (or starts with one, as a word) is passed over: it is the next pair of the form, not
    // the value.
    QJsonObject read(const QString &documentText) const;
    // The record read from the pages of one file (`pages`, in order) as read() reads them together,
    // but without a text value that two of `compared` (those of the pages that read as a document of
    // the kind by themselves: two documents of a kind in one file) read alone give differently: which
    // is the document's is not for the reader to guess. Pages that differ only in the address they
    // give (addressParts()) are one document and its change of address, and keep the whole's
    // reading. A value printed again in another form (a date) is the same value.
    QJsonObject readPages(const QStringList &pages, const QStringList &compared) const;

    // The labels of this record's label patterns (labelled(), address()), as given, without two of
    // one labelKey().
    const QStringList &labels() const { return m_labels; }
    // Those of labels() that only printedLabels() gave: labels of details this record does not read.
    const QStringList &printedOnlyLabels() const { return m_printedOnly; }
    // Whether `value` is one of labels(), or starts with one followed by a space or ":".
    bool isLabel(const QString &value) const;
    // How labels are compared: bareLabel(), white space simplified, case folded, trailing ":" and
    // "-" removed.
    static QString labelKey(const QString &text);
    // A label as printed without what forms set around it: an item number or letter before it
    // ("3.", "12)", "(a)", "Item 4"), a translation after a "/" ("Surname / Nom"), and leader dots,
    // underscores, dashes and colons after it.
    static QString bareLabel(const QString &text);

    // How a label is compared letter by letter: bareLabel(), its letters and digits alone, case
    // folded, so that a label read with its words run together ("Familyname") or with a stray mark
    // after it is known; and the letters recognition mistakes for others folded together: "rn" for
    // "m" ("Company narne"), "vv" for "w", "1" and "i" for "l", "0" for "o".
    static QString compactKey(const QString &text);
    // The words a label is known by: each folded as compactKey() folds it, without the words that
    // join others ("of", "the") and a possessive's "s".
    static QStringList labelWords(const QString &text);
    // A known label and its labelWords().
    struct LabelWords
    {
        QString label;
        QSet<QString> words;
    };
    static QList<LabelWords> labelsByWords(const QStringList &labels);
    // Longest a label printed in other words runs, in words.
    static constexpr qsizetype kLongestLabel = 6;
    // The label of `known` that `text` stands for when it is printed in other words: it holds every
    // word of the label (in any order, with words joining them), as "Family name of the deceased"
    // holds "Family name" and "Place where death occurred" "Place of death". Only a text that reads as a
    // label: no digits, at most kLongestLabel words, any word beyond the label's one of
    // `vocabulary` (the words labels are made of) or one word in lower case (the first may be
    // capitalised when the rest are not), none of them making up another label by themselves
    // ("Date of birth of spouse" is no date of birth). A label of one word is known so only before
    // a ":", and with no word outside `vocabulary` ("Registered proprietor" is not "Registered
    // on"). When two labels of different words fit as well, the text is neither.
    static std::optional<QString> labelInOtherWords(const QString &text, const QList<LabelWords> &known,
                                                    const QSet<QString> &vocabulary);

    // A label at the start of a line (any of `labels`, ignoring case, white space inside a label
    // matching any white space), an optional ":" or "-", and the value: the rest of that line, or the
    // next line when the label stands alone on its line.
    static QRegularExpression labelled(const QStringList &labels);
    // As labelled(), the value being what `valuePattern` matches where the value starts ("\\S+" for
    // its first word).
    static QRegularExpression labelled(const QStringList &labels, const QString &valuePattern);

    enum class AddressPart {
        street,
        suburb,
        state,
        postcode,
    };
    // One part of an Australian address after a label (as labelled()), written "12 Example Street,
    // SUBURB NSW 2000" on one line or with the street on a line of its own.
    static QRegularExpression address(const QStringList &labels, AddressPart part);
    // The properties "streetAddress", "suburb", "state" and "postcode", each the part of the address
    // after one of `labels` (address()).
    RecordPatterns &addressParts(const QStringList &labels);
    // What a letterhead prints after an issuer's name on the name's own line: its registered numbers
    // ("ABN 12 345 678 901", "| AFSL 234567", a fund's "USI ..." or "RSE R1000123") and whatever follows
    // them. A pattern to follow a name.
    static QString registeredNumbersAfterName();
    // The further groups of figures of a number printed in groups ("6291 0886"), each a space after
    // the last and ending a word: a pattern to follow a number's first group, so that a number is
    // read whole.
    static QString furtherGroupsOfFigures();
    // A number a letter gives in a sentence, after `subject` (a pattern: "policy", "member"): "Your
    // policy number is HOM1234567", "your member no. 6291 0886", "your car policy, number MC-0048291,
    // is due", or the number straight after the subject ("Your home policy 40718263 renews on ..."),
    // which then holds five figures at least and is neither a year ("policy 2025/26") nor a date.
    // `number` is the pattern of the number itself. The two patterns, in that order.
    static QList<QRegularExpression> numberInSentence(const QString &subject, const QString &number);
    // `phrase` standing as whole words, white space inside it matching any white space; ignoring case
    // unless `caseSensitive`.
    static QRegularExpression phrase(const QString &phrase, Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);

private:
    enum class Kind {
        text,
        textList,
        oneOf,
        flag,
        block,
        computed,
        vetted,
    };
    struct Rule
    {
        QString property;
        Kind kind = Kind::text;
        QList<QRegularExpression> patterns;
        QList<Choice> choices;
        std::function<QJsonValue(const QString &)> read;                // Kind::computed only
        std::function<bool(const QJsonValue &, const QString &)> keeps; // Kind::vetted only
    };

    // Where the label of `match` (its group "label") runs over a line break into a line that starts
    // with a label of its own, that line's start: "Expiry" alone on its line above "Date of birth
    // 14 Feb 1990" is not the label "Expiry date" followed by "of birth 14 Feb 1990"; nor is one whose
    // value starts with a word that joins a label's ("of issue 14 Feb 2020").
    std::optional<qsizetype> wrappedIntoLabel(const QRegularExpressionMatch &match, const QString &documentText) const;
    // Whether the label of `match` only begins a longer label of this record's that its line starts
    // with: "Name of spouse" alone on its line, its value blank, is no "Name" followed by "of spouse".
    bool withinLongerLabel(const QRegularExpressionMatch &match, const QString &documentText) const;
    // Every match of `pattern` in `documentText` in turn, as a global match finds them, but that a
    // label run into another's line (wrappedIntoLabel()) is no match and the search goes on from
    // that line, nor is the start of a longer label (withinLongerLabel()).
    QList<QRegularExpressionMatch> labelledMatches(const QRegularExpression &pattern,
                                                   const QString &documentText) const;
    void learnLabels(const QList<QRegularExpression> &patterns);
    // Whether `label` was new to labels().
    bool learnLabel(const QString &label);
    // `documentText` with each "label: value" line whose label is one of this record's printed in
    // other words (labelInOtherWords()) written with that label, and without the hints of how a
    // date is written that labels carry ("(DD/MM/YYYY)").
    QString withOwnLabels(const QString &documentText) const;

    QList<Rule> m_rules;
    QList<LabelConcept> m_concepts;
    QStringList m_labels;
    QStringList m_printedOnly;
};
