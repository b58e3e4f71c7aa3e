#pragma once

#include "records/MatterMetadata.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "templates/MutationSource.h"

#include <QString>

#include <optional>

// What the critical dates model reads and changes of the open matter it belongs to: the record
// (with the calendar last saved), template and values, the user's edits and the changes the dirty
// test cannot see. Implemented by the matter's own model, which keeps loading, editing and saving;
// main thread only.
class CriticalDatesMatter
{
public:
    virtual ~CriticalDatesMatter() = default;

    // The dates change nothing on a read-only matter.
    virtual bool isReadOnly() const = 0;
    virtual const std::optional<MatterMetadata> &metadata() const = 0;
    virtual const std::optional<MatterTemplate> &matterTemplate() const = 0;
    virtual const FieldValues &formData() const = 0;
    virtual void updateField(const QString &key, const QString &value, MutationSource source) = 0;
    // A change the dirty test cannot see (a date toggled or overridden): marks the matter changed.
    virtual void markChangedDirectly() = 0;
};
