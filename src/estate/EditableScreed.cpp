/*
 * Turns stored invoice wording into entries that can be edited, writes them back as JSON and
 * checks a whole list of them before saving. The checks return their messages keyed by entry id,
 * so ids must stay unchanged while an entry is edited. List order matters: an entry can be hidden
 * by those above it, which the shadowing check finds by comparing normalised match words.
 */
#include "estate/EditableScreed.h"

#include "foundation/text/TextTrimming.h"

#include <QJsonArray>
#include <QSet>

namespace {

// Each match word lower-cased and trimmed of spaces and tabs, blanks dropped.
QStringList effectiveWords(const EditableScreed &screed)
{
    // Blanks must go because every string contains the empty one, so a blank word would seem to
    // shadow all entries below it. Lower-casing is needed as the later contains() is
    // case-sensitive.
    QStringList words;
    for (const QString &word : screed.matchKeywords) {
        const QString effective = trimmedSpacesAndTabs(word).toString().toLower();
        if (!effective.isEmpty())
            words.append(effective);
    }
    return words;
}

} // namespace

EditableScreed EditableScreed::fromScreed(const MatterTypeScreed &screed)
{
    // The default initialiser gives the entry a fresh id, so two conversions of the same screed do
    // not compare equal.
    EditableScreed editable;
    editable.name = screed.name.value_or(QString());
    QSet<QString> seen;
    for (const QString &word : screed.match) {
        // Only case is ignored: after "Will", "will" is dropped, but "will " with a trailing space
        // is kept.
        const QString lower = word.toLower();
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        editable.matchKeywords.append(word);
    }
    editable.narrativeFee = screed.narrativeFee;
    for (const QString &text : screed.itemisedFeeDefaults)
        editable.itemisedFeeDefaults.append(EditableFeeLine{QUuid::createUuid(), text});
    for (const DisbursementScreed &disbursement : screed.defaultDisbursements)
        editable.disbursements.append(
            EditableDisbursement{QUuid::createUuid(), disbursement.description, disbursement.gst});
    return editable;
}

QString EditableScreed::displayName() const
{
    if (!trimmedSpacesAndTabs(name).isEmpty())
        return name;
    if (!matchKeywords.isEmpty() && !matchKeywords.first().isEmpty())
        return capitalizedWords(matchKeywords.first());
    return QStringLiteral("Untitled");
}

QJsonObject EditableScreed::jsonObject() const
{
    QJsonArray fees;
    for (const EditableFeeLine &line : itemisedFeeDefaults)
        fees.append(line.text);
    QJsonArray disbursementObjects;
    for (const EditableDisbursement &disbursement : disbursements) {
        if (trimmedSpacesAndTabs(disbursement.description).isEmpty())
            continue;
        disbursementObjects.append(QJsonObject{{QStringLiteral("description"), disbursement.description},
                                               {QStringLiteral("gst"), disbursement.gst}});
    }
    // The name written is the displayed one, so an entry with a blank name is stored under its
    // fallback. Match words and fee lines are written as they stand, blanks included.
    return QJsonObject{
        {QStringLiteral("name"), displayName()},
        {QStringLiteral("match"), QJsonArray::fromStringList(matchKeywords)},
        {QStringLiteral("narrative_fee"), narrativeFee},
        {QStringLiteral("itemised_fee_defaults"), fees},
        {QStringLiteral("default_disbursements"), disbursementObjects},
    };
}

QHash<QUuid, QString> EditableScreed::validationIssues(const QList<EditableScreed> &screeds)
{
    QHash<QUuid, QString> issues;
    for (const EditableScreed &screed : screeds) {
        const bool anyWord = std::any_of(screed.matchKeywords.begin(), screed.matchKeywords.end(),
                                         [](const QString &word) { return !trimmedSpacesAndTabs(word).isEmpty(); });
        // One message per entry: a missing match word hides an empty narrative until the word is
        // added.
        if (!anyWord)
            issues.insert(screed.id, QStringLiteral("Add at least one match word."));
        else if (screed.narrativeFee.trimmed().isEmpty())
            issues.insert(screed.id, QStringLiteral("The fee narrative can't be empty."));
    }
    return issues;
}

QHash<QUuid, QString> EditableScreed::shadowingWarnings(const QList<EditableScreed> &screeds)
{
    QList<QStringList> words;
    // An entry without usable words still adds an empty list, which keeps the indexes of words and
    // screeds aligned.
    for (const EditableScreed &screed : screeds)
        words.append(effectiveWords(screed));
    QHash<QUuid, QString> warnings;
    for (qsizetype index = 1; index < screeds.size(); ++index) {
        if (words[index].isEmpty())
            continue;
        std::optional<qsizetype> firstShadow;
        bool allShadowed = true;
        for (const QString &word : std::as_const(words[index])) {
            std::optional<qsizetype> shadow;
            for (qsizetype above = 0; above < index && !shadow; ++above) {
                for (const QString &earlier : std::as_const(words[above])) {
                    // A text containing "sale of land" also contains "sale", so a shorter word
                    // above catches whatever the longer one would.
                    if (word.contains(earlier)) {
                        shadow = above;
                        break;
                    }
                }
            }
            // One word that nothing above covers is enough to keep the entry reachable.
            if (!shadow) {
                allShadowed = false;
                break;
            }
            // Words may be covered by different entries; the warning names the one found for the
            // first word.
            if (!firstShadow)
                firstShadow = shadow;
        }
        if (allShadowed && firstShadow) {
            warnings.insert(
                screeds[index].id,
                QStringLiteral("Never used — \u201c") + screeds[*firstShadow].displayName()
                    + QStringLiteral("\u201d sits above it and already matches everything this entry would."));
        }
    }
    return warnings;
}
