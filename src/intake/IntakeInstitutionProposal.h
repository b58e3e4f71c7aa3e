#pragma once

#include "records/InstitutionEnumerations.h"
#include "records/InstitutionIdentifier.h"

#include <QString>
#include <QUuid>

#include <optional>

// The institution a statement or policy comes from, as intake proposes to record it.
struct IntakeInstitutionProposal
{
    QUuid id; // new for every proposal
    QString name;
    InstitutionType type = InstitutionType::other;
    InstitutionIdentifier::Kind identifierKind = InstitutionIdentifier::Kind::other;
    QString identifierValue;                       // the account, member, policy or holder number; may be ""
    std::optional<QUuid> matchedInstitutionID;     // the matter's institution it was matched to
    std::optional<QString> matchedInstitutionName; // that institution's name
    bool apply = false; // whether applying records it: true when nothing of the matter matched

    bool operator==(const IntakeInstitutionProposal &) const = default;
};
