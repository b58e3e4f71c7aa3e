#pragma once

#include "templates/MatterTemplate.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The expression services a form store runs its cascade through: the condition language (field
// and section visibility, completion) and the computed-fields engine. The application passes the
// real engines; tests may pass simpler ones.
struct FormEvaluation final
{
    using Values = QHash<QString, QString>;

    // The outcome of recomputing the computed fields of a template.
    struct Recomputed
    {
        // Computed keys with their new text (keys whose value did not change may be left out).
        Values changes;
        // False when the last pass still changed something.
        bool converged = true;
        int passes = 0;
    };

    // Whether `condition` holds for `values`; an absent or blank condition holds.
    std::function<bool(const std::optional<QString> &condition, const Values &values)> conditionHolds;
    // Recomputes every field with a computed_from expression whose key is not user-edited, pass
    // after pass until nothing changes or `maxPasses` passes were made.
    std::function<Recomputed(const MatterTemplate &matterTemplate, const Values &values,
                             const QSet<QString> &userEditedKeys, int maxPasses)>
        computeFields;
};
