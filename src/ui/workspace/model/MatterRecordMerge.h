#pragma once

#include "records/MatterMetadata.h"

#include <QStringList>

#include <optional>

// Two writers of one matter file put together, member by member: what this window changed since
// it last read or wrote the file (`base` to `mine`) laid over what the file holds now (`theirs`).
// A member only one side changed takes that side's value. The field values, each client and the
// keys edited by hand are merged key by key; the time a calendar was last computed is not a
// change. A member both sides changed to different values is a conflict: nothing is merged and
// the conflicts are named, so that neither side's edit is written over unseen.
namespace MatterRecordMerge {

struct Outcome
{
    std::optional<MatterMetadata> merged; // none when anything conflicts
    QStringList conflicts;                // the members (field keys for field values) both changed
};

Outcome merge(const MatterMetadata &base, const MatterMetadata &mine, const MatterMetadata &theirs);

} // namespace MatterRecordMerge
