#pragma once

#include "ui/workspace/model/AutoSaveStatus.h"

#include <QDateTime>
#include <QFuture>
#include <QMetaObject>

#include <chrono>
#include <functional>

class QObject;

// Where the open matter's saving stands, as the window's header and save bar show it, and the
// save the user asks for. Implemented by the matter's own model; main thread only.
class MatterSaveState
{
public:
    virtual ~MatterSaveState() = default;

    // How long after the last change the matter saves itself.
    static constexpr std::chrono::milliseconds kAutoSaveDelay{2500};

    virtual bool isSaving() const = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual const AutoSaveStatus &autoSaveStatus() const = 0;
    virtual const QDateTime &lastSavedDate() const = 0;

    // Saves at once, as the Save button does; on a read-only matter it says why nothing was saved.
    // True when written.
    virtual QFuture<bool> saveNow() = 0;

    // The state a follower of the saving reads.
    enum class Change {
        isSaving,
        hasUnsavedChanges,
        autoSaveStatus,
        lastSavedDate,
    };
    // Calls `slot` after each change of that state while `context` lives.
    virtual QMetaObject::Connection onSaveStateChanged(Change change, const QObject *context,
                                                       std::function<void()> slot) = 0;
};
