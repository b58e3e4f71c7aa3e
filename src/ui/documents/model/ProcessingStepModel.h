#pragma once

#include "engine/DocumentEngine.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class NewDocumentState;
class PreviewStepModel;

// The New Document wizard's processing step: the scan of the selection for placeholders without a
// value, then the rendering run that writes the selection into the matter's "Working Documents".
// Works on the wizard's shared state; main thread only. It is busy while a scan or render it
// started runs, and holds the shared state's processing flag meanwhile. Going away drops the
// engine's pending continuations (the wizard stops the engine run itself).
class ProcessingStepModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingStepModel)

public:
    struct Services
    {
        DocumentEngine &engine;
        // Builds its records when the scan found fields without a value.
        PreviewStepModel &preview;
    };

    ProcessingStepModel(const Services &services, NewDocumentState &state, QObject *parent = nullptr);
    ~ProcessingStepModel() override;

    // Asks the engine which placeholders of the selection lack a value and moves on: to the preview
    // when fields are missing (unless the preview is skipped), else to rendering. A cancelled scan
    // returns quietly to the selection; a failed one says why. Ignored while the wizard is busy.
    QFuture<void> scanForMissingFields();

    // Renders the selection into the matter's "Working Documents", one engine run per precedent
    // (per named beneficiary for a per-beneficiary one) in path order, per-beneficiary ones last,
    // with progress; a failed precedent is recorded and the run goes on; a cancellation keeps what
    // was written and returns to the selection. Ignored while the wizard is busy.
    QFuture<void> renderDocuments();

private:
    // Sets the shared processing flag and this step's busy state together.
    void setRunning(bool running);
    QFuture<void> finishScan(const DocumentEngine::Result<ScanResponse> &result);

    struct RenderRun;
    QFuture<void> renderNext(const std::shared_ptr<RenderRun> &run);
    QFuture<void> renderBeneficiaries(const std::shared_ptr<RenderRun> &run, QList<QJsonObject> contexts);
    QFuture<DocumentEngine::Result<RenderResult>> startEngineRun(const std::shared_ptr<RenderRun> &run,
                                                                 const QJsonObject &context, const QString &precedent);
    void finishRender(const std::shared_ptr<RenderRun> &run, const std::optional<DocumentEngineFailure> &stop);
    void processResult(const RenderResult &result);
    void recordChunkFailure(const DocumentEngineFailure &failure, const QString &templatePath,
                            const std::shared_ptr<RenderRun> &run);

    Services m_services;
    NewDocumentState &m_state;
};
