#pragma once

#include "foundation/time/Clock.h"
#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"

#include <QHash>
#include <QString>

// Reads the front of an Australian driver licence: the client's name, date of birth and address, and
// the licence as the client's primary identity document; filed in "Important Documents".
class DriverLicenceIntake final
{
public:
    DriverLicenceIntake() = delete;

    // The extractor as the registry holds it; its expiry check reads the process clock.
    static IntakeDocumentType type();

    // The proposal for a filled record and the matter's field values (key to text). The identity
    // document's type is always proposed; an expiry whose day has begun by `clock`'s now is warned of.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const Clock &clock = Clock::shared());
};
