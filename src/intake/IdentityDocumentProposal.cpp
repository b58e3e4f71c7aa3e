/*
 * Builds up one proposal from a record's values: fields are added one by one, then the result is
 * taken with its filename and folder set. The holder's full name is remembered when the holder is
 * added, so addHolder has to run before filedAs for the name to reach the filename. The record and
 * the existing values are held by reference and must outlive this object.
 */
#include "intake/IdentityDocumentProposal.h"

#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/ModelRecord.h"

IdentityDocumentProposal::IdentityDocumentProposal(DocumentKind kind, const ModelRecord &record,
                                                   const QHash<QString, QString> &existing)
    : m_record(record), m_existing(existing)
{
    m_proposal.kind = kind;
}

std::optional<QString> IdentityDocumentProposal::read(const char *name) const
{
    return m_record.text(QString::fromLatin1(name));
}

void IdentityDocumentProposal::add(const char *key, const char *label, const std::optional<QString> &value,
                                   const std::optional<QString> &warning)
{
    m_proposal.addField(makeField(QString::fromLatin1(key), QString::fromLatin1(label), value, m_existing, warning));
}

void IdentityDocumentProposal::addHolder(const Clock &clock)
{
    const std::optional<QString> surname = read("surname");
    const std::optional<QString> givenNames = read("givenNames");
    // Given names go first, so "Jane" and "Citizen" make "Jane Citizen"; kept in the member for
    // filedAs.
    m_fullName = joinedParts({givenNames, surname}, QStringLiteral(" "));
    add("client.full_name", "Full Name", m_fullName);
    add("client.given_names", "Given Names", givenNames);
    add("client.surname", "Surname", surname);
    const std::optional<QString> dateOfBirth = read("dateOfBirth");
    if (IntakeChecks::bornByToday(dateOfBirth, clock))
        add("client.dob", "Date of Birth", intakeISODate(dateOfBirth));
}

std::optional<QString> IdentityDocumentProposal::readExpiry(const Clock &clock) const
{
    constexpr int kLongestTermYears = 10;
    const std::optional<QString> expiry = read("expiryDate");
    // The birth-date test is the one addHolder applies: when it fails, that field is skipped there
    // and no expiry is returned here, so neither of two swapped dates is offered.
    const bool plausible = IntakeChecks::expiresWithinTerm(expiry, clock, kLongestTermYears)
        && IntakeChecks::bornByToday(read("dateOfBirth"), clock);
    return plausible ? expiry : std::nullopt;
}

IntakeProposal IdentityDocumentProposal::filedAs(const QString &title)
{
    m_proposal.filename = title;
    if (!m_fullName.isEmpty())
        m_proposal.filename += QStringLiteral(" - ") + m_fullName;
    m_proposal.folderName = QStringLiteral("Important Documents");
    // Returns a copy, so fields added afterwards do not reach a proposal already taken.
    return m_proposal;
}

QList<LabelConcept> IdentityDocumentProposal::holderLabelConcepts()
{
    // Surname and given names mirror each other: the words that head one ("surname family last")
    // stand in the last list of the other, so a wording added to one head list usually belongs in
    // the other's last list too.
    return {
        {QStringLiteral("Date of birth"),
         {QStringLiteral("birth born dob")},
         QStringLiteral("date of holder's holder"),
         QStringLiteral("place death")},
        {QStringLiteral("Surname"),
         {QStringLiteral("surname family last")},
         QStringLiteral("name names of holder's holder"),
         QStringLiteral("given first forename forenames christian other")},
        {QStringLiteral("Given names"),
         {QStringLiteral("given first forename forenames christian")},
         QStringLiteral("name names other middle of holder's holder"),
         QStringLiteral("surname family last")},
    };
}
