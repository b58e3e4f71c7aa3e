/*
 * Links a document to an institution the matter already lists, or proposes a new one.
 * makeInstitutionProposal() trims what was read and hands it to match(), which goes through the
 * whole list by reference before it tries names. The outcome decides both the link and the tick.
 */
#include "intake/IntakeInstitutionMatcher.h"

#include "intake/GraphemeText.h"

#include <QStringList>
#include <QUuid>

namespace IntakeInstitutionMatcher {

namespace {

// Shorter references (a branch number, a stray "12345") would match too much.
constexpr qsizetype kShortestMatchingIdentifier = 6;

} // namespace

// Works on clusters instead of single code units, so a character made of several units is kept or
// dropped whole.
QString normalisedIdentifier(const QString &identifier)
{
    QString normalised;
    const QStringList clusters = GraphemeText::clusters(identifier.toUpper());
    for (const QString &cluster : clusters) {
        if (GraphemeText::isLetterOrDigit(cluster))
            normalised += cluster;
    }
    return normalised;
}

std::optional<MatterInstitution> match(const QString &name, const QString &identifier,
                                       const QList<MatterInstitution> &institutions)
{
    const QString reference = normalisedIdentifier(identifier);
    // Length is counted after normalising: "12-34-5" becomes "12345", five characters, and is left
    // to the name search, while "ab-12 34/x" gives seven and is compared. The limit also keeps an
    // empty reference from equalling a held identifier that normalises to nothing.
    if (GraphemeText::count(reference) >= kShortestMatchingIdentifier) {
        for (const MatterInstitution &institution : institutions) {
            for (const InstitutionIdentifier &held : institution.identifiers) {
                if (normalisedIdentifier(held.value) == reference)
                    return institution;
            }
        }
    }
    // Every text contains the empty one, so without this return a nameless document would match
    // the first institution that has a name. The test for an empty listed name below guards the
    // other direction.
    if (name.isEmpty())
        return std::nullopt;
    const QString wanted = name.toLower();
    for (const MatterInstitution &institution : institutions) {
        const QString listed = institution.name.toLower();
        // Either name may be the longer: "Example Bank" finds a listed "Example Bank Ltd", and the
        // reverse. With several candidates the list's order decides.
        if (!listed.isEmpty() && (listed.contains(wanted) || wanted.contains(listed)))
            return institution;
    }
    return std::nullopt;
}

std::optional<IntakeInstitutionProposal> makeInstitutionProposal(const std::optional<QString> &name,
                                                                 const std::optional<QString> &identifier,
                                                                 InstitutionType type,
                                                                 InstitutionIdentifier::Kind identifierKind,
                                                                 const QList<MatterInstitution> &institutions)
{
    const QString trimmedName = name.value_or(QString()).trimmed();
    const QString reference = identifier.value_or(QString()).trimmed();
    if (trimmedName.isEmpty() && reference.isEmpty())
        return std::nullopt;
    const std::optional<MatterInstitution> matched = match(trimmedName, reference, institutions);
    IntakeInstitutionProposal proposal;
    proposal.id = QUuid::createUuid();
    // The name as read is kept even when a match is listed under another one. The fixed text is
    // reached only when a reference was read without a name and matched nothing.
    proposal.name = !trimmedName.isEmpty() ? trimmedName
        : matched                          ? matched->name
                                           : QStringLiteral("Unknown Institution");
    proposal.type = type;
    proposal.identifierKind = identifierKind;
    // Kept as printed apart from the trimming; the normalised form serves comparison only.
    proposal.identifierValue = reference;
    if (matched) {
        proposal.matchedInstitutionID = matched->id;
        proposal.matchedInstitutionName = matched->name;
    }
    proposal.apply = !matched;
    return proposal;
}

} // namespace IntakeInstitutionMatcher
