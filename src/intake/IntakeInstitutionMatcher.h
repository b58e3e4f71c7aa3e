#pragma once

#include "intake/IntakeInstitutionProposal.h"
#include "records/InstitutionEnumerations.h"
#include "records/InstitutionIdentifier.h"
#include "records/MatterInstitution.h"

#include <QList>
#include <QString>

#include <optional>

// Finds the institution a statement or policy comes from among those the matter already lists, so
// that applying links the document to that entry instead of adding a second one. Pure; reads only
// its arguments.
namespace IntakeInstitutionMatcher {

// `identifier` upper-cased, keeping only letters and digits ("ab-12 34/x" gives "AB1234X").
QString normalisedIdentifier(const QString &identifier);

// The matter's institution the document names: the first (in list order) holding an identifier equal
// to `identifier` once both are normalised, when that has six or more characters; failing that, the
// first whose name contains `name` or is contained in it, ignoring case; else nothing. A reference
// match wins over an earlier name match.
std::optional<MatterInstitution> match(const QString &name, const QString &identifier,
                                       const QList<MatterInstitution> &institutions);

// The institution to propose for a document that names `name` and carries the reference `identifier`
// (both trimmed first): nothing when both are blank; otherwise new and ticked when no institution of
// the matter matches, or pointing at the match and unticked. It is named as read, else after the
// match, else "Unknown Institution".
std::optional<IntakeInstitutionProposal> makeInstitutionProposal(const std::optional<QString> &name,
                                                                 const std::optional<QString> &identifier,
                                                                 InstitutionType type,
                                                                 InstitutionIdentifier::Kind identifierKind,
                                                                 const QList<MatterInstitution> &institutions);

} // namespace IntakeInstitutionMatcher
