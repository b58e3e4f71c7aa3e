#pragma once

#include "records/templates/FieldValueText.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct MatterTemplate;

// Brings every computed field of a template (a field with `computedFrom`) to a fixed point: the
// expressions are evaluated pass after pass, in template order, until no value changes or the pass
// limit is reached. Pure: the given values are not modified; the caller applies the changes.
// A cycle that does not settle (a = {a}x, a = {b}, b = {a}y) would grow its values at every
// recalculation; the keys still changing in the last pass keep their previous values and are named
// in `unsettledKeys` for the caller's log, never in the changes.
class ComputedFieldsEngine final
{
public:
    struct Result
    {
        // Computed keys whose value differs from the given map (or that it lacks), with the new text.
        FieldValues changes;
        bool converged = false;
        int passes = 0;
        // Not converged: the computed keys whose value still changed in the last pass, in template order.
        QStringList unsettledKeys;

        bool operator==(const Result &) const = default;
    };

    // The pass limit the form and the matter workspace use.
    static constexpr int defaultMaxPasses = 5;

    // Fields whose key is in `userEditedKeys` are never written.
    static Result compute(const MatterTemplate &matterTemplate, const FieldValues &values,
                          const QSet<QString> &userEditedKeys, int maxPasses);

    ComputedFieldsEngine() = delete;
};
