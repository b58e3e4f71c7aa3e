#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QHash>
#include <QString>

#include <optional>

// Reads a will: the date it was signed, the executors, up to five beneficiaries with their
// relationship to the willmaker and their share, and up to two attesting witnesses; filed in
// "Important Documents".
class WillIntake final
{
public:
    WillIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The text a relationship ("nieceOrNephew") is proposed as ("Niece or Nephew"); nothing for
    // "other" and for a value outside the set.
    static std::optional<QString> relationshipDisplayName(const QString &relationship);

    // The proposal for a filled record and the matter's field values (key to text). The estate type
    // is always "Probate" and, like every beneficiary's values, proposed unticked. Beneficiaries and
    // witnesses keep their place in the will's list in their keys, even when one before them yields
    // nothing.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing);
};
