#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QHash>
#include <QString>

// Reads a New South Wales land title search: the folio identifier, lot, plan and the property's
// address, proposed for the matter's property.* keys as printed; filed in "Important Documents".
class TitleSearchIntake final
{
public:
    TitleSearchIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The proposal for a filled record and the matter's field values (key to text). Values are
    // proposed as printed (trimmed): "DP" stays on the plan and the folio identifier is not split.
    // The file name carries the folio identifier with each "/" written "-".
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing);
};
