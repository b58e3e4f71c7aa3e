#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/FileNameSanitizer.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterZipExporter.h"
#include "matters/summarypdf/MatterSummaryPdf.h"
#include "platform/DialogService.h"
#include "platform/PdfPrinter.h"
#include "ui/workspace/model/CddReport.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterActionsSession.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterSummaryReport.h"
#include "ui/workspace/model/ReportFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPromise>

#include <memory>
#include <optional>

namespace {

// What drawing a report gave.
struct DrawnPdf
{
    std::optional<QByteArray> data; // none or empty: nothing was drawn
    bool readable = false;          // the data opens as a PDF with pages
};

DrawnPdf drawReport(const MatterSummaryPDFSnapshot &snapshot)
{
    DrawnPdf drawn{MatterSummaryPdf::pdfData(snapshot), false};
    if (drawn.data && !drawn.data->isEmpty()) {
        QBuffer buffer(&*drawn.data);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        drawn.readable = document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0;
    }
    return drawn;
}

} // namespace

QFuture<void> MatterActionsModel::executeExportZIPAction(const CancellationToken &cancelled)
{
    if (m_session.matterFolder().isEmpty())
        return QtFuture::makeReadyFuture();
    const QString number = sanitizeFileNameComponent(m_session.matterNumber());
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::saveFile;
    request.title = QStringLiteral("Export as ZIP");
    request.prompt = QStringLiteral("Export");
    request.nameFieldLabel = QStringLiteral("File name:");
    request.suggestedName = (number.isEmpty() ? QStringLiteral("Matter") : number) + QStringLiteral(".zip");
    request.nameFilters = {QStringLiteral("ZIP archives (*.zip)")};

    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    const QString folder = m_session.matterFolder();
    m_desktop->dialogs.choosePath(request, this, [this, folder, cancelled, ended](const std::optional<QString> &path) {
        if (!path || path->isEmpty() || cancelled.isCancelled()) {
            ended->finish();
            return;
        }
        // Stopped by the action's cancellation, the time limit or the model going away.
        const CancellationToken deadline;
        const CancellationToken shutdown = m_work.token();
        const auto stopped = [cancelled, deadline, shutdown] {
            return cancelled.isCancelled() || deadline.isCancelled() || shutdown.isCancelled();
        };
        const ScheduledCallPtr limit =
            m_services.clock.callAfter(MatterZipExporter::kTimeLimit, this, [deadline] { deadline.cancel(); });
        const QString archive = *path;
        const auto written = m_work.run(
            [folder, archive, stopped] { return MatterZipExporter::writeArchive(folder, archive, stopped); });
        forwardFuture(
            this,
            continueOnContext(
                this, written,
                [this, archive, cancelled, deadline, limit](const MatterZipExporter::Result &result) {
                    limit->cancel();
                    if (cancelled.isCancelled())
                        return;
                    if (result) {
                        m_feedback.showFeedback(QStringLiteral("Exported to ") + QFileInfo(archive).fileName(),
                                                ActionFeedback::FeedbackType::success);
                        m_desktop->folders.reveal(archive);
                    } else if (deadline.isCancelled()) {
                        m_feedback.showFeedback(QStringLiteral("Export stopped after two minutes. Check "
                                                               "that the matter folder is available "
                                                               "offline."),
                                                ActionFeedback::FeedbackType::error);
                    } else if (result.error().kind == MatterZipExporter::Failure::Kind::failed) {
                        Logger::shared().warning(QStringLiteral("ZIP export failed: ") + result.error().message);
                        m_feedback.showFeedback(QStringLiteral("Export failed: ") + result.error().message,
                                                ActionFeedback::FeedbackType::error);
                    }
                }),
            ended);
    });
    return ended->future();
}

QFuture<void> MatterActionsModel::printMatterSummary(const CancellationToken &cancelled)
{
    // Built in one step before any waiting: later edits do not reach a summary being drawn.
    const MatterSummaryPDFSnapshot snapshot =
        MatterSummaryReport::snapshot(m_session.metadata(), m_session.formData(), m_session.propertyAddress(),
                                      m_session.generatedDocuments(), m_services.clock.now());
    const QString jobName = QStringLiteral("Matter Summary ") + m_session.matterNumber();
    return continueOnContext(this, m_work.run([snapshot] { return drawReport(snapshot); }),
                             [this, cancelled, jobName](const DrawnPdf &drawn) {
                                 if (cancelled.isCancelled())
                                     return;
                                 if (!drawn.data || drawn.data->isEmpty()) {
                                     m_feedback.showFeedback(QStringLiteral("Failed to generate print preview"),
                                                             ActionFeedback::FeedbackType::error);
                                 } else if (!drawn.readable) {
                                     m_feedback.showFeedback(QStringLiteral("Failed to create PDF for printing"),
                                                             ActionFeedback::FeedbackType::error);
                                 } else {
                                     m_desktop->printer.printPdf(*drawn.data, jobName);
                                 }
                             });
}

QFuture<void> MatterActionsModel::executeGenerateCDDReportAction(const CancellationToken &cancelled)
{
    if (m_session.matterFolder().isEmpty()) {
        m_feedback.showFeedback(QStringLiteral("No matter folder"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const MatterSummaryPDFSnapshot snapshot =
        CddReport::snapshot(m_session.matterNumber(), m_session.matterType(),
                            m_session.metadata() ? m_session.metadata()->matterTitle : QStringLiteral("Matter"),
                            m_session.formData(), m_services.clock.now().toLocalTime().date());
    const QString root = writeRoot();
    const QString folder = QDir(m_session.matterFolder()).filePath(QLatin1String(CddReport::kFolderName));
    const QString fileName = CddReport::fileName(m_session.matterNumber());

    const auto drawn = m_work.run([snapshot] { return MatterSummaryPdf::pdfData(snapshot); });
    return chainOnContext(this, drawn, [this, cancelled, root, folder, fileName](const std::optional<QByteArray> &pdf) {
        if (cancelled.isCancelled())
            return QtFuture::makeReadyFuture();
        if (!pdf || pdf->isEmpty()) {
            m_feedback.showFeedback(QStringLiteral("Failed to generate CDD report"),
                                    ActionFeedback::FeedbackType::error);
            return QtFuture::makeReadyFuture();
        }
        const QByteArray bytes = *pdf;
        const auto saved = m_work.run(
            [root, folder, fileName, bytes] { return writeIntoReportFolder(root, folder, fileName, bytes); });
        return continueOnContext(this, saved, [this, cancelled, fileName](const std::optional<QString> &failure) {
            if (cancelled.isCancelled())
                return;
            if (failure) {
                m_feedback.showFeedback(QStringLiteral("Failed to save CDD report: ") + *failure,
                                        ActionFeedback::FeedbackType::error);
                return;
            }
            m_feedback.showFeedback(QStringLiteral("CDD Report saved to Client ID"),
                                    ActionFeedback::FeedbackType::success);
            Logger::shared().info(QStringLiteral("Generated CDD report: ") + fileName);
        });
    });
}
