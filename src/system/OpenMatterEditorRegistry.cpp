/*
 * Tracks the open matter editors and drives them through saving before an update. A flush is a
 * chain of passes sharing one Run: startPass lists the editors and rejects busy ones, flushNext
 * saves them one after another, and endPass decides whether to finish, fail or start another pass.
 * Passes repeat because a person can go on typing in one editor while another saves. Each path
 * through the chain ends in finish, which delivers the outcome through the Run's promise.
 */
#include "system/OpenMatterEditorRegistry.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"

#include <QFileInfo>
#include <QPromise>

#include <algorithm>
#include <set>

namespace {

const QString kBusyReason = QStringLiteral("finish or cancel its current document operation first.");
const QString kUnsavedReason = QStringLiteral("its pending changes could not be saved.");
const QString kStillEditingReason = QStringLiteral("it is still being edited. Pause typing, then try again.");

} // namespace

QString FlushFailure::description() const
{
    return QStringLiteral("Couldn't prepare %1 for the update: %2").arg(matterLabel, reason);
}

// The state of one flushAllForUpdate call, shared by its continuations so that it outlives the
// call that started it.
struct OpenMatterEditorRegistry::Run
{
    QPromise<FlushResult> promise;
    // Pointers used only to tell editors apart: one that saves in two passes counts once.
    std::set<const OpenMatterEditor *> flushed;
    int pass = 1;
    std::vector<std::shared_ptr<OpenMatterEditor>> listed;
    std::size_t next = 0;
};

OpenMatterEditorRegistry::OpenMatterEditorRegistry(QObject *parent) : QObject(parent) { }

OpenMatterEditorRegistry::~OpenMatterEditorRegistry() = default;

void OpenMatterEditorRegistry::prune()
{
    std::erase_if(m_editors, [](const auto &entry) { return !entry.second || !entry.second->isAlive(); });
}

void OpenMatterEditorRegistry::add(const void *identity, std::shared_ptr<OpenMatterEditor> editor)
{
    // Pruning first means a dead entry under the same identity is dropped and the new editor goes
    // to the end of the list; only a live one is replaced in place.
    prune();
    const auto existing = std::find_if(m_editors.begin(), m_editors.end(),
                                       [identity](const auto &entry) { return entry.first == identity; });
    if (existing != m_editors.end())
        existing->second = std::move(editor);
    else
        m_editors.emplace_back(identity, std::move(editor));
}

void OpenMatterEditorRegistry::remove(const void *identity)
{
    std::erase_if(m_editors, [identity](const auto &entry) { return entry.first == identity; });
}

// Returns copies of the handles, so a caller can go through them while editors are added or
// removed.
std::vector<std::shared_ptr<OpenMatterEditor>> OpenMatterEditorRegistry::liveEditors()
{
    prune();
    std::vector<std::shared_ptr<OpenMatterEditor>> editors;
    editors.reserve(m_editors.size());
    for (const auto &entry : m_editors)
        editors.push_back(entry.second);
    return editors;
}

QString OpenMatterEditorRegistry::matterLabel(const OpenMatterEditor &editor)
{
    if (const QString number = editor.matterNumber(); !number.isEmpty())
        return QStringLiteral("matter ") + number;
    if (const QString folder = editor.matterFolder(); !folder.isEmpty())
        return QFileInfo(folder).fileName();
    return QStringLiteral("an open matter");
}

bool OpenMatterEditorRegistry::hasPendingChanges(const OpenMatterEditor &editor)
{
    // A read-only editor cannot save, so counting its changes would keep the passes from ever
    // settling. A save under way counts as pending because its outcome is not known yet.
    return !editor.isReadOnly() && (editor.hasUnsavedChanges() || editor.isSaving());
}

QFuture<FlushResult> OpenMatterEditorRegistry::flushAllForUpdate()
{
    auto run = std::make_shared<Run>();
    run->promise.start();
    // The future is taken before the first pass because the run can end inside startPass: with no
    // editors it finishes at once with 0.
    QFuture<FlushResult> future = run->promise.future();
    startPass(run);
    return future;
}

void OpenMatterEditorRegistry::startPass(const std::shared_ptr<Run> &run)
{
    run->listed = liveEditors();
    run->next = 0;
    // Every editor is checked before any is asked to save, so one busy editor ends the run before
    // this pass saves anything.
    for (const auto &editor : run->listed) {
        if (editor->isExecutingAction()) {
            finish(run, tl::unexpected(FlushFailure{matterLabel(*editor), kBusyReason}));
            return;
        }
    }
    flushNext(run);
}

void OpenMatterEditorRegistry::flushNext(const std::shared_ptr<Run> &run)
{
    while (run->next < run->listed.size()) {
        // The index moves on before the save starts, so the continuation's call to flushNext picks
        // up the following editor.
        const std::shared_ptr<OpenMatterEditor> editor = run->listed[run->next++];
        // A model closed while an earlier one saved drops out of this pass.
        if (!editor->isAlive() || editor->isReadOnly())
            continue;
        // Read before the flush, since a successful save clears the pending state that decides
        // whether the editor is counted.
        const bool hadPending = hasPendingChanges(*editor);
        whenFinished(this, editor->flushPendingChangesForUpdate(),
                     [this, run, editor, hadPending](const QFuture<bool> &flushed) {
                         // A future that finished without a value, as a cancelled one can, counts
                         // as not saved; result() needs a value to be there.
                         const bool saved = flushed.resultCount() > 0 && flushed.result();
                         // A failed save stops the run only while the model is alive; if it has
                         // gone, the run moves on to the next editor.
                         if (!saved && editor->isAlive()) {
                             finish(
                                 run,
                                 tl::unexpected(FlushFailure{matterLabel(*editor),
                                                             editor->saveErrorDescription().value_or(kUnsavedReason)}));
                             return;
                         }
                         if (saved && hadPending)
                             run->flushed.insert(editor.get());
                         flushNext(run);
                     });
        // Leaves the loop after starting one save; the continuation resumes it, so saves never
        // overlap within a run.
        return;
    }
    endPass(run);
}

void OpenMatterEditorRegistry::endPass(const std::shared_ptr<Run> &run)
{
    // Listed afresh, so editors opened during the pass are checked as well.
    const auto editors = liveEditors();
    for (const auto &editor : editors) {
        if (editor->isExecutingAction()) {
            finish(run, tl::unexpected(FlushFailure{matterLabel(*editor), kBusyReason}));
            return;
        }
    }
    const auto pending =
        std::find_if(editors.begin(), editors.end(), [](const auto &editor) { return hasPendingChanges(*editor); });
    if (pending == editors.end()) {
        finish(run, int(run->flushed.size()));
        return;
    }
    // With kMaxPasses at 3, changes left after passes 1 and 2 start another pass, and changes left
    // after pass 3 end the run with a failure.
    if (run->pass >= kMaxPasses) {
        // Listed once more: the one still being edited at this moment.
        const auto still = liveEditors();
        const auto editing =
            std::find_if(still.begin(), still.end(), [](const auto &editor) { return hasPendingChanges(*editor); });
        const QString label = editing == still.end() ? QStringLiteral("an open matter") : matterLabel(**editing);
        finish(run, tl::unexpected(FlushFailure{label, kStillEditingReason}));
        return;
    }
    ++run->pass;
    startPass(run);
}

void OpenMatterEditorRegistry::finish(const std::shared_ptr<Run> &run, const FlushResult &result)
{
    if (result) {
        Logger::shared().info(QStringLiteral("Update preparation flushed %1 open matter editor(s)").arg(*result));
    }
    // The result has to be added before finish, because a finished promise accepts no more
    // results.
    run->promise.addResult(result);
    run->promise.finish();
}
