#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "records/templates/FieldValueText.h"
#include "ui/workspace/model/MatterViewError.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;
struct MatterMetadata;

// The open matter's record as its window's editing session drives it: the load and its failure,
// the read-only state the editing lock decides, the answer asked for before every write, the saves
// still pending at close and before an update, reading the file again, following a folder moved
// elsewhere, the values another screen of this process saved into the file and those read from the
// first client's page, and the loads and writes that the models kept beside the record follow.
// Implemented by the matter's own model; main thread only.
class MatterLifecycle
{
public:
    virtual ~MatterLifecycle() = default;

    // How long the saves before an update may take.
    static constexpr std::chrono::milliseconds kUpdateSaveDeadline{15000};

    // Reads the matter folder; the outcome is left in the model (loadFailure() on failure). The
    // future finishes when the load has ended.
    virtual QFuture<void> load(const QString &folder) = 0;
    virtual bool isLoading() const = 0;
    // Why the last load failed, as the window's banner shows it; none when it did not.
    virtual const std::optional<ErrorInfo> &loadFailure() const = 0;
    // The user dismissed the banner.
    virtual void dismissLoadFailure() = 0;
    // The last save's failure and its description, when it failed.
    virtual const std::optional<MatterViewError> &saveError() const = 0;
    virtual const QString &saveErrorDescription() const = 0;
    // When the user last edited the matter; invalid until the first edit.
    virtual const QDateTime &lastEditTime() const = 0;

    // Set while another user holds the editing lock.
    virtual void setReadOnly(bool readOnly) = 0;
    // Asked before every save writes: whether the matter may be written now; false writes nothing.
    // Without one, a writable matter is always written.
    using WritePermission = std::function<QFuture<bool>()>;
    virtual void setWritePermission(WritePermission permission) = 0;
    virtual void cancelPendingAutoSave() = 0;
    // A writable matter with unsaved edits, in the model or its form, or a save running.
    virtual bool hasPendingChanges() const = 0;
    // Saves what is pending within 15 s; true when nothing is left.
    virtual QFuture<bool> flushPendingChangesForUpdate() = 0;
    // Reads the matter file again when another computer changed it since it was last read or
    // written, laying unsaved edits over it. The future finishes when the model is up to date.
    virtual QFuture<void> refreshFromDisk() = 0;
    // The folder was found elsewhere (renamed or moved by another computer): reads and saves go
    // there from now on.
    virtual void followMovedFolder(const QString &folder) = 0;
    // Values another screen of this process saved into the matter's file: taken as the user's
    // edits, so that the next save writes them again.
    virtual void takeValuesSavedElsewhere(const QHash<QString, QString> &values) = 0;
    // Values read from outside the matter (the first client's page) in place of the form's: taken as
    // saved, so that they reach the file with the next save of anything else.
    virtual void takeValuesAsSaved(const FieldValues &values) = 0;

    // The state a follower of the lifecycle reads.
    enum class Change {
        loading,
        loadFailure,
        saveError,
        lastEditTime,
    };
    // Calls `slot` after each change of that state while `context` lives.
    virtual QMetaObject::Connection onLifecycleChanged(Change change, const QObject *context,
                                                       std::function<void()> slot) = 0;
    // Calls `slot` with the record as the file held it after each load that read the file, before the
    // load's future finishes.
    virtual QMetaObject::Connection onLoaded(const QObject *context,
                                             std::function<void(const MatterMetadata &read)> slot) = 0;
    // Calls `slot` after each save that wrote the file, with the record written and the numbers
    // (from 1) of the clients whose address was edited since the load or the save before.
    virtual QMetaObject::Connection onWritten(
        const QObject *context,
        std::function<void(const MatterMetadata &written, const QSet<int> &addressesEdited)> slot) = 0;
    // Calls `slot` with the old and new folder after a save renamed the matter's folder.
    virtual QMetaObject::Connection onFolderRenamed(
        const QObject *context, std::function<void(const QString &from, const QString &to)> slot) = 0;
};
