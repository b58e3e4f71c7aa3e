#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"
#include "records/MatterInstitution.h"

#include <QHash>
#include <QList>
#include <QString>

// Reads the first page of a superannuation member statement: the fund's name and the member number,
// never a balance. Proposes them and the fund as an institution of the matter; filed in
// "Correspondence".
class SuperStatementIntake final
{
public:
    SuperStatementIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The proposal for a filled record, the matter's field values (key to text) and institutions. The
    // member number is the institution's reference.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const QList<MatterInstitution> &institutions);
};
