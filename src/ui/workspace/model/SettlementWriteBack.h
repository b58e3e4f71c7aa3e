#pragma once

#include "records/templates/FieldValueText.h"

#include <QString>

// Which keys of a settlement computation are written back into a matter's form: the settlement
// figures, adjustments, ledger and sources, and six purchaser and vendor allowances, never the
// user's overrides under "settlement.override.".
class SettlementWriteBack final
{
public:
    static bool isWriteBackKey(const QString &key);
    // The entries of `computed` whose key passes isWriteBackKey(), values unchanged.
    static FieldValues writeBackValues(const FieldValues &computed);
    // What a computation writes into `formData`: writeBackValues(computed), plus an empty value for
    // every write-back key the form holds a value for that the computation no longer gives (keys
    // ending in "_override" are the user's and stay).
    static FieldValues updates(const FieldValues &computed, const FieldValues &formData);

    SettlementWriteBack() = delete;
};
