#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/documents/model/CrossPackModel.h"
#include "ui/documents/model/MatterStepModel.h"
#include "ui/documents/model/NewDocumentState.h"
#include "ui/documents/model/PrecedentSelectionModel.h"
#include "ui/documents/model/PreviewEditSaver.h"
#include "ui/documents/model/PreviewStepModel.h"
#include "ui/documents/model/ProcessingStepModel.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class ConfigurationService;
class DialogService;
class DocumentEngine;
class NotionClientStore;
class NotionMatterStore;
class PrecedentPresetService;
class TemplateManager;

// The model behind the New Document wizard, one per wizard sheet: the wizard's flow over the models
// of its steps, which all work on one NewDocumentState: the matter (MatterStepModel), the precedents
// (PrecedentSelectionModel), the scan and the rendering run (ProcessingStepModel), the preview
// (PreviewStepModel) and another pack's precedent (CrossPackModel). It loads a matter and then its
// precedents, moves between the steps, and starts, retries and resets the runs.
//
// Main thread only. Reads of files and the engine and Notion runs happen elsewhere; their results
// are applied by the step that started them, and only while they are still current. A second load
// or scan while one runs is ignored. Destroying the model stops its engine run; each step drops its
// own continuations and waits for its own file work.
class NewDocumentViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDocumentViewModel)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
public:
    // What the wizard's sheet is made with, once, by the composition root. The wizard hands each step
    // its own part as that step's Services and keeps only the dialogs, which choose the matter
    // folder. The engine bridge is shared and keeps no state between calls; Notion is asked only when
    // the configuration says it is usable.
    struct Services
    {
        TemplateManager &templates;
        DocumentEngine &engine;
        PrecedentPresetService &presets;
        ConfigurationService &configuration;
        NotionClientStore &notionClients;
        NotionMatterStore &notionMatters;
        Clock &clock;
        DialogService &dialogs;
        // Writes the matter's metadata file when preview edits are saved.
        PreviewEditSaver::Writer writeMetadata = &PreviewEditSaver::atomicWrite;
        // Shows a document written for another pack's precedent in the desktop's application for it.
        std::function<void(const QString &file)> openDocument;
    };

    NewDocumentViewModel(const Services &services, std::optional<QString> matterFolder,
                         std::optional<QString> preselectedPrecedentName, QObject *parent = nullptr);
    ~NewDocumentViewModel() override;

    // ---- State ----

    // What every step shares.
    NewDocumentState &state() { return m_state; }
    const NewDocumentState &state() const { return m_state; }
    // A load, scan or render is running: the base's busy state, following the shared state's.
    bool isProcessing() const { return busy(); }
    // ---- The wizard's flow ----

    // Precedents are selected, or a value was typed for a missing field.
    bool hasUnusedInput() const;
    // Whether Next is enabled on the current step.
    bool canAdvance() const;
    // The step before: the matter from the selection, the selection from the processing and preview
    // steps. Changes nothing else.
    void goBack();
    // Clears the finished run for another one on the same matter and returns to the selection.
    void resetForNewRun();
    // Scans the selection; with nothing selected only says so.
    QFuture<void> startGeneration();
    // Leaves the preview: asks first (showMissingFieldsConfirmation) while fields are blank, else renders.
    QFuture<void> proceedFromPreview();
    // Renders the selection now.
    QFuture<void> confirmAndRender();
    // Repeats the phase the recorded engine failure names: the whole scan, or the render of the
    // current selection. Does nothing without a recorded failure.
    QFuture<void> retryAfterFailure();
    // Renders again only the precedents of the last run that failed; does nothing when none did.
    QFuture<void> retryFailedDocuments();
    // The sheet is going away: the Notion enrichment, the statistics refresh and the waiting save
    // stop, the waiting preview edits are saved at once, and the engine run is stopped.
    void tearDown();

    // ---- The matter ----

    // Loads the matter in `folder` and builds its render context, discovers the precedents, applies
    // the pre-selection and moves on to the selection; then fetches the Notion details in the
    // background. A failure leaves the earlier matter in place and says why in errorMessage().
    QFuture<void> loadMatterData(const QString &folder);
    // Asks the user for a matter folder and loads it.
    void selectMatterFolder();
    MatterStepModel &matter() { return m_matter; }
    const MatterStepModel &matter() const { return m_matter; }

    // ---- The precedents ----

    PrecedentSelectionModel &precedents() { return m_precedents; }
    const PrecedentSelectionModel &precedents() const { return m_precedents; }

    // ---- The scan ----

    // The processing step's scan of the selection (ProcessingStepModel::scanForMissingFields).
    QFuture<void> scanForMissingFields();

    // ---- The preview ----

    PreviewStepModel &preview() { return m_preview; }
    const PreviewStepModel &preview() const { return m_preview; }

    // ---- Another pack's precedent ----

    CrossPackModel &crossPack() { return m_crossPack; }
    const CrossPackModel &crossPack() const { return m_crossPack; }

signals:
    void isProcessingChanged();

private:
    DialogService &m_dialogs;
    NewDocumentState m_state;

    MatterStepModel m_matter;
    // The serial queue of saves to the matter's file: batches reach the file in the order they were
    // taken, the preview's edits and another pack's values alike.
    PreviewEditSaver m_previewSaver;
    PrecedentSelectionModel m_precedents;
    PreviewStepModel m_preview;
    CrossPackModel m_crossPack;
    ProcessingStepModel m_processing;
};
