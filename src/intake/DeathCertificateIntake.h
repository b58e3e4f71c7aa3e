#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QHash>
#include <QString>

// Reads a death certificate: the deceased's particulars, marriage, children and registration,
// proposed for the matter's deceased.* keys, filed in "Important Documents" under its registration.
// Never the cause of death.
class DeathCertificateIntake final
{
public:
    DeathCertificateIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The proposal for a filled record and the matter's field values (key to text): names, age with
    // its plausibility checks, dates in ISO form and the month of death, address, marital status,
    // spouse, title and pronoun from sex and marital status, the registration number, and up to four
    // children, always unticked.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing);
};
