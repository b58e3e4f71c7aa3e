#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "ui/workspace/model/MatterViewError.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

// The open matter's record as its window's editing session drives it: the load and its failure,
// the read-only state the editing lock decides, the answer asked for before every write, the saves
// still pending at close and before an update, reading the file again, following a folder moved
// elsewhere, and the values another screen of this process saved into the file. Implemented by the
// matter's own model; main thread only.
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
    // Calls `slot` with the old and new folder after a save renamed the matter's folder.
    virtual QMetaObject::Connection onFolderRenamed(
        const QObject *context, std::function<void(const QString &from, const QString &to)> slot) = 0;
};
