// The frame every document generation from the open matter runs in: the one render task of the
// model, the generation phase and the engine run into "Working Documents".

#include "engine/DocumentEngine.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

QFuture<void> MatterViewModel::startRenderTask(const std::function<QFuture<void>(const CancellationToken &)> &work)
{
    // The running generation stops at its next step, or its engine process is ended; nobody waits.
    m_renderToken.cancel();
    m_renderToken = CancellationToken();
    return work(m_renderToken);
}

void MatterViewModel::beginRenderPhase(const QUuid &owner)
{
    m_renderPhaseOwner = owner;
    if (m_docgenPhase == DocumentGenerationPhase::idle)
        setDocgenPhase(DocumentGenerationPhase::preparing);
}

void MatterViewModel::endRenderPhase(const QUuid &owner)
{
    // A generation that a newer one replaced leaves the newer one's progress alone.
    if (m_renderPhaseOwner != owner)
        return;
    m_renderPhaseOwner.reset();
    setDocgenPhase(DocumentGenerationPhase::idle);
}

QFuture<DocumentEngine::Result<RenderResult>> MatterViewModel::renderForTask(const QUuid &owner,
                                                                             const QJsonObject &context,
                                                                             const QStringList &templates,
                                                                             const CancellationToken &cancelled)
{
    beginRenderPhase(owner);
    const QPointer<MatterViewModel> model(this);
    const auto workerStarted = [model, owner] {
        if (model && model->m_renderPhaseOwner == owner)
            model->setDocgenPhase(DocumentGenerationPhase::rendering);
    };
    const QString output = QDir(m_matterFolder).filePath(QStringLiteral("Working Documents"));
    return m_services.documentEngine.renderDocuments(context, templates, output, std::nullopt, workerStarted,
                                                     cancelled);
}

void MatterViewModel::openWorkingDocuments()
{
    if (m_desktop && !m_matterFolder.isEmpty())
        m_desktop->urls.openUrl(
            QUrl::fromLocalFile(QDir(m_matterFolder).filePath(QStringLiteral("Working Documents"))));
}
