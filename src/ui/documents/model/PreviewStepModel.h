#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "ui/documents/model/DocumentPreview.h"
#include "ui/documents/model/PreviewEditSaver.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

class NewDocumentState;

// The New Document wizard's preview: per selected precedent the placeholders the scan found
// without a value, with the values and issues the render context gives them, the statistics that
// follow the user's edits, and the saving of those edits into the matter's metadata file. Works on
// the wizard's shared state; main thread only. Going away lets the saves already taken finish and
// still reports what they wrote.
class PreviewStepModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewStepModel)
    Q_PROPERTY(int previewTotalIssues READ previewTotalIssues NOTIFY previewTotalIssuesChanged)
    Q_PROPERTY(bool showMissingFieldsConfirmation READ showMissingFieldsConfirmation WRITE
                   setShowMissingFieldsConfirmation NOTIFY showMissingFieldsConfirmationChanged)

public:
    // A previewed document's issues and readiness as the latest values stand.
    struct PreviewDocumentStats
    {
        int issueCount = 0;
        ReadinessStatus readiness = ReadinessStatus::ready;
        bool operator==(const PreviewDocumentStats &) const = default;
    };

    struct Services
    {
        Clock &clock;
        // The wizard's queue of saves to the matter's file, shared with another pack's values.
        PreviewEditSaver &saver;
    };

    // How long the preview waits after the last edit before it saves the edits and refreshes its
    // statistics.
    static constexpr std::chrono::milliseconds kPreviewEditDelay{500};

    PreviewStepModel(const Services &services, NewDocumentState &state, QObject *parent = nullptr);
    ~PreviewStepModel() override;

    // Per selected precedent (in path order), its missing placeholders with their values and
    // issues; the statistics follow later edits, the records do not.
    const QList<DocumentPreview> &documentPreviews() const { return m_documentPreviews; }
    // Template name to that document's issue count and readiness with the latest values.
    const QHash<QString, PreviewDocumentStats> &previewStats() const { return m_previewStats; }
    int previewTotalIssues() const { return m_previewTotalIssues; }
    // Builds the preview records from the scan's missing fields, the statistics and the state's
    // empty fields.
    void generatePreviewData();
    // The render context's value for `key` as text ("" without one), not reformatted for display.
    QString currentDisplayValue(const QString &key) const;
    void recomputePreviewStats();
    // Refreshes the statistics kPreviewEditDelay after the last call.
    void schedulePreviewStatsRecompute();
    // Forgets the records and statistics of a finished run.
    void clear();

    // The confirmation that fields are still blank is shown (the missing-fields sheet).
    bool showMissingFieldsConfirmation() const { return m_showMissingFieldsConfirmation; }
    void setShowMissingFieldsConfirmation(bool show);

    // ---- Edits ----

    // Edits not yet taken by a save, the last value of each key.
    const QHash<QString, QString> &pendingPreviewEdits() const { return m_pendingPreviewEdits; }
    // A value typed for a placeholder: into the render context and the empty fields at once, into
    // the matter's metadata file kPreviewEditDelay after the last edit.
    void updatePreviewValue(const QString &key, const QString &value);
    // Starts saving the waiting edits now.
    void flushPendingPreviewEdits();
    // The sheet is going away: the statistics refresh and the waiting save stop, and the waiting
    // edits are saved at once.
    void stop();

signals:
    void documentPreviewsChanged();
    void previewStatsChanged();
    void previewTotalIssuesChanged();
    void pendingPreviewEditsChanged();
    void showMissingFieldsConfirmationChanged();

private:
    void setDocumentPreviews(const QList<DocumentPreview> &previews);
    void setPendingPreviewEdits(const QHash<QString, QString> &edits);
    void runPreviewSave();
    // Takes the waiting edits as a batch and applies it to the record in memory.
    QHash<QString, QString> takePreviewBatch();
    // Queues the batch's save; its outcome is applied on the main thread while the model lives.
    enum class SaveKind {
        debounced,
        flush
    };
    void queuePreviewSave(const QHash<QString, QString> &batch, const QString &folder, SaveKind kind);
    void applyPreviewSaveOutcome(const QHash<QString, QString> &batch, const QString &folder, SaveKind kind,
                                 const PreviewEditSaver::Outcome &outcome);
    static void logPreviewSave(const QHash<QString, QString> &batch, SaveKind kind);

    Services m_services;
    NewDocumentState &m_state;

    QList<DocumentPreview> m_documentPreviews;
    QHash<QString, PreviewDocumentStats> m_previewStats;
    int m_previewTotalIssues = 0;
    bool m_showMissingFieldsConfirmation = false;
    QHash<QString, QString> m_pendingPreviewEdits;
    ScheduledCallPtr m_previewStatsCall;
    ScheduledCallPtr m_previewSaveCall;
    // Saves whose outcome has not reached the model yet; the model going away hands them over.
    struct PendingSave
    {
        std::uint64_t id = 0;
        QFuture<PreviewEditSaver::Outcome> outcome;
        QHash<QString, QString> batch;
        QString folder;
        SaveKind kind = SaveKind::debounced;
    };
    QList<PendingSave> m_pendingSaves;
    std::uint64_t m_lastSaveId = 0;
};
