#pragma once

#include "records/MatterMetadata.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "templates/MutationSource.h"

#include <QDateTime>
#include <QString>

#include <optional>

class FormStore;

// What the estate model reads and changes of the open matter it belongs to: the record, template
// and values, the form that computed figures are laid into, the user's edits and the dirty test.
// Implemented by the matter's own model, which keeps loading, editing and saving; main thread only.
class EstateMatter
{
public:
    virtual ~EstateMatter() = default;

    // The estate changes nothing on a read-only matter.
    virtual bool isReadOnly() const = 0;
    virtual const std::optional<MatterMetadata> &metadata() const = 0;
    virtual const std::optional<MatterTemplate> &matterTemplate() const = 0;
    virtual const FieldValues &formData() const = 0;
    // The form of the loaded matter; null until the load has made it.
    virtual FormStore *formStore() const = 0;
    virtual void updateField(const QString &key, const QString &value, MutationSource source) = 0;
    // Stores the grant date in the record (none clears it): a change the dirty test cannot see, so
    // it marks the matter changed.
    virtual void recordGrantIssuedAt(const std::optional<QDateTime> &date) = 0;
    // The institutions or destinations changed: the dirty flag follows the comparison with the
    // lists as saved.
    virtual void recomputeUnsavedChanges() = 0;
};
