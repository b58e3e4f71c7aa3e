#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"
#include "records/MatterInstitution.h"

#include <QHash>
#include <QList>
#include <QString>

// Reads an insurance policy schedule or certificate of insurance: the insurer, policy number and
// type of policy. Proposes them and the insurer as an institution of the matter (a life insurer or a
// general insurer, by what was read); filed in "Correspondence".
class InsurancePolicyIntake final
{
public:
    InsurancePolicyIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The proposal for a filled record, the matter's field values (key to text) and institutions. The
    // policy number is the institution's reference; the institution is a life insurer only when the
    // record says the policy is a life policy.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const QList<MatterInstitution> &institutions);
};
