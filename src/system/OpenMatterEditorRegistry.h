#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One open matter editor as the save before an update sees it. The registry holds it by a handle
// that never keeps the matter's model alive: isAlive() turns false once the model has gone.
class OpenMatterEditor
{
public:
    virtual ~OpenMatterEditor() = default;

    virtual bool isAlive() const = 0;
    // A workspace action such as a document operation runs.
    virtual bool isExecutingAction() const = 0;
    // Another machine holds the matter's editing lock: the editor cannot save.
    virtual bool isReadOnly() const = 0;
    // The model's own edits or its form's are unsaved.
    virtual bool hasUnsavedChanges() const = 0;
    virtual bool isSaving() const = 0;
    // What the editor's last failed save said; none when it holds no save error.
    virtual std::optional<QString> saveErrorDescription() const = 0;
    // Empty when the matter has no metadata.
    virtual QString matterNumber() const = 0;
    // Empty when the folder is not known.
    virtual QString matterFolder() const = 0;
    // Saves what is pending within the update deadline; true when nothing is left to save.
    virtual QFuture<bool> flushPendingChangesForUpdate() = 0;
};

// Why one matter could not be prepared for the update.
struct FlushFailure
{
    QString matterLabel;
    QString reason;

    // "Couldn't prepare <matterLabel> for the update: <reason>"
    QString description() const;
    bool operator==(const FlushFailure &) const = default;
};

// How many distinct editors had pending changes and saved them, or the first failure.
using FlushResult = tl::expected<int, FlushFailure>;

// Every matter editor open in a window, so that an update can make each save its edits before the
// application is replaced and relaunched. Entries are keyed by the model's identity and never keep
// it alive; a gone model's entry is pruned at the next registration or listing. Main thread.
class OpenMatterEditorRegistry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenMatterEditorRegistry)

public:
    static constexpr int kMaxPasses = 3;

    explicit OpenMatterEditorRegistry(QObject *parent = nullptr);
    ~OpenMatterEditorRegistry() override;

    // Registering the same identity again replaces its entry.
    void add(const void *identity, std::shared_ptr<OpenMatterEditor> editor);
    void remove(const void *identity);
    std::vector<std::shared_ptr<OpenMatterEditor>> liveEditors();

    // Asks each live editor in turn to save, in up to three passes until none has pending changes.
    // Never fails as a future: the outcome is the result.
    QFuture<FlushResult> flushAllForUpdate();

    // "matter <number>", else the folder's name, else "an open matter".
    static QString matterLabel(const OpenMatterEditor &editor);
    // Not read-only and unsaved, or saving.
    static bool hasPendingChanges(const OpenMatterEditor &editor);

private:
    struct Run;
    void prune();
    void startPass(const std::shared_ptr<Run> &run);
    void flushNext(const std::shared_ptr<Run> &run);
    void endPass(const std::shared_ptr<Run> &run);
    void finish(const std::shared_ptr<Run> &run, const FlushResult &result);

    std::vector<std::pair<const void *, std::shared_ptr<OpenMatterEditor>>> m_editors;
};
