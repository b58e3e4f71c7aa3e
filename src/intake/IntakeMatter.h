#pragma once

#include "records/MatterInstitution.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class QObject;

// What document intake reads and changes of the open matter it files documents into: its values and
// institutions, the user's edits and one save. Implemented by the matter's own model; main thread
// only.
class IntakeMatter
{
public:
    virtual ~IntakeMatter() = default;

    // The object the matter lives in: intake lets go of the matter once it is destroyed.
    virtual QObject &matterObject() = 0;
    virtual const QString &matterFolder() const = 0;
    // Intake changes nothing on a read-only matter.
    virtual bool isReadOnly() const = 0;
    virtual const std::optional<MatterTemplate> &matterTemplate() const = 0;
    virtual const FieldValues &formData() const = 0;
    // Whether the user set the key's value by hand.
    virtual bool isUserEdited(const QString &key) const = 0;
    virtual const QList<MatterInstitution> &institutions() const = 0;

    // Writes a value read from a document, as the user's own edit.
    virtual void writeIntakeValue(const QString &key, const QString &value) = 0;
    // Puts back a value and its user-edited mark as they were before an apply.
    virtual void restoreFieldForUndo(const QString &key, const QString &value, bool wasUserEdited) = 0;
    virtual void addInstitution(const MatterInstitution &institution) = 0;
    // Replaces the institution with the same id.
    virtual void updateInstitution(const MatterInstitution &institution) = 0;
    virtual void removeInstitution(const QUuid &id) = 0;
    // Saves the matter now; true when written.
    virtual QFuture<bool> saveNow() = 0;
};
