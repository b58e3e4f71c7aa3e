#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The words labels are made of, known again when text recognition has misread a letter or two of
// them, as it does in small print and in boxed forms ("Dase of death", "Usual cccupaion",
// "Mazival status"). A word read is taken for a label word when it is close to it for its length
// (distance()): one letter off in a word of four to six letters, two in a longer one, none in a
// shorter one; and when no other label word is as close. A word that is itself a label word, or an
// ordinary word a form prints that would change what the label says ("Same as above" is no "Name",
// "Back of card" no "Bank"), is never taken for another.
//
//   const LabelSpelling spelling({QStringLiteral("Date of death"), QStringLiteral("Usual occupation")});
//   spelling.corrected(QStringLiteral("Dase of death:"))->text; // "Date of death:"
class LabelSpelling final
{
public:
    // `labels` are label texts (or single words) whose words make up the vocabulary, as printed.
    explicit LabelSpelling(const QStringList &labels);

    struct Reading
    {
        QString text;      // as printed, each misread word written as the label word it was read as
        QStringList words; // the label words misread ones were read as
    };
    // `text` with each word that is no label word but is read as one written as that word, the rest
    // (item numbers, marks, a colon) as it stands; none when no word was read as another.
    std::optional<Reading> corrected(const QString &text) const;

    // How far the word `read` stands from `word` letter by letter, in half letters: a letter added,
    // left out or read as another costs two, one of recognition's usual confusions ("cl" for "d",
    // "li" for "h", "5" for "s") one; letters are compared as RecordPatterns::compactKey() folds them
    // ("rn" and "m", "1" and "l", "0" and "o" are alike).
    static int distance(const QString &read, const QString &word);
    // Whether `read` may be taken for `word`: within one letter of a word of four to six letters
    // (the shorter of the two, folded), two of a longer one.
    static bool near(const QString &read, const QString &word);

private:
    // The best label word for a word that is none: the folded word's printed spelling.
    std::optional<QString> closest(const QString &folded) const;

    QHash<QString, QString> m_words; // printed, by folded
};
