#pragma once

#include "system/OpenMatterEditorRegistry.h"

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

// An open matter editor whose state a test sets; its flush answers what the test says, after
// running the test's hook (which may change the state, as typing during a save does).
struct FakeEditor final : OpenMatterEditor
{
    bool alive = true;
    bool executing = false;
    bool readOnly = false;
    bool unsaved = false;
    bool saving = false;
    std::optional<QString> saveError;
    QString number;
    QString folder;
    bool flushAnswer = true;
    int flushCount = 0;
    std::function<void(FakeEditor &)> onFlush;

    bool isAlive() const override { return alive; }
    bool isExecutingAction() const override { return executing; }
    bool isReadOnly() const override { return readOnly; }
    bool hasUnsavedChanges() const override { return unsaved; }
    bool isSaving() const override { return saving; }
    std::optional<QString> saveErrorDescription() const override { return saveError; }
    QString matterNumber() const override { return number; }
    QString matterFolder() const override { return folder; }
    QFuture<bool> flushPendingChangesForUpdate() override
    {
        ++flushCount;
        if (flushAnswer)
            unsaved = false;
        if (onFlush)
            onFlush(*this);
        QPromise<bool> promise;
        promise.start();
        promise.addResult(flushAnswer);
        promise.finish();
        return promise.future();
    }
};
