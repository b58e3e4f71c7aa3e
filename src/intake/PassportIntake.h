#pragma once

#include "foundation/time/Clock.h"
#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QHash>
#include <QString>

// Reads a passport's photo page: the client's names and date of birth, and the passport as the
// client's identity document: the primary one when the matter has none yet, else the secondary one.
// Filed in "Important Documents".
class PassportIntake final
{
public:
    PassportIntake() = delete;

    // The extractor as the registry holds it; its expiry check reads the process clock.
    static IntakeDocumentType type();

    // The proposal for a filled record and the matter's field values (key to text). Any text under
    // "aml.primary_id_type", spaces alone included, sends the passport to the secondary slot, which
    // has no expiry field: there the expiry warning rides on the number. An expiry whose day has
    // begun by `clock`'s now is warned of.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const Clock &clock = Clock::shared());
};
