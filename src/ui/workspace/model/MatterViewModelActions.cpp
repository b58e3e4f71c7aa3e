#include "engine/EmailService.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "matters/NotionLinkFile.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterScreeningModel.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QDir>
#include <QPromise>
#include <QUrl>

#include <memory>

namespace {

bool hasNotionPage(const std::optional<MatterMetadata> &metadata)
{
    return metadata && metadata->crm && !metadata->crm->matterPageId.isEmpty();
}

} // namespace

void MatterViewModel::setDesktop(const MatterDesktop &desktop)
{
    m_desktop.emplace(desktop);
}

bool MatterViewModel::isActionAvailable(MatterAction action) const
{
    const bool hasFolder = !m_matterFolder.isEmpty();
    switch (action) {
    case MatterAction::emailClient:
        return true;
    case MatterAction::openFolder:
    case MatterAction::openWorkingDocs:
    case MatterAction::exportZIP:
        return hasFolder;
    case MatterAction::newDocument:
        return m_template.has_value();
    case MatterAction::openNotionPage:
        return hasNotionPage(m_metadata);
    case MatterAction::copyMatterNumber:
        return m_metadata && !m_metadata->matterNumber.isEmpty();
    case MatterAction::copySubject:
        return !m_metadata || !m_metadata->matterNumber.isEmpty() || !m_metadata->matterTitle.isEmpty();
    case MatterAction::printSummary:
        return m_metadata.has_value();
    case MatterAction::saveNotionLink:
        return hasNotionPage(m_metadata) && hasFolder;
    case MatterAction::generateCDDReport:
    case MatterAction::runScreening:
        return hasFolder && m_template && m_template->workflowStages
            && m_template->workflowStages->contains(QStringLiteral("Compliance"));
    case MatterAction::stampDutyCalculator:
        return m_metadata && m_metadata->matterType.toLower().contains(QLatin1String("purchase"));
    }
    return false;
}

QFuture<void> MatterViewModel::executeAction(MatterAction action)
{
    if (m_currentActionID)
        return QtFuture::makeReadyFuture();
    if (!isActionAvailable(action) || !m_desktop) {
        showFeedback(title(action) + QStringLiteral(" is not available"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const QUuid id = QUuid::createUuid();
    m_currentActionID = id;
    m_currentActionToken = CancellationToken();
    setIsExecutingAction(true);

    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    whenFinished(this, performAction(action, m_currentActionToken), [this, id, ended](const QFuture<void> &) {
        // An action cancelled meanwhile leaves the state of any newer one alone.
        if (m_currentActionID == id) {
            m_currentActionID.reset();
            setIsExecutingAction(false);
        }
        ended->finish();
    });
    return ended->future();
}

void MatterViewModel::cancelCurrentAction()
{
    if (m_currentActionID)
        m_currentActionToken.cancel();
    m_currentActionID.reset();
    setIsExecutingAction(false);
}

void MatterViewModel::setIsExecutingAction(bool executing)
{
    if (m_isExecutingAction == executing)
        return;
    m_isExecutingAction = executing;
    emit isExecutingActionChanged();
}

QFuture<void> MatterViewModel::performAction(MatterAction action, const CancellationToken &cancelled)
{
    switch (action) {
    case MatterAction::emailClient:
        return composeClientEmail(cancelled);
    case MatterAction::openFolder:
        openFolderAction(m_matterFolder, QStringLiteral("Opened matter folder"));
        break;
    case MatterAction::openWorkingDocs:
        openFolderAction(QDir(m_matterFolder).filePath(QStringLiteral("Working Documents")),
                         QStringLiteral("Opened Working Documents folder"));
        break;
    case MatterAction::openNotionPage:
        openNotionPage();
        break;
    case MatterAction::copyMatterNumber:
        copyToClipboard(matterNumber(), QString());
        break;
    case MatterAction::copySubject:
        copyToClipboard(copiedEmailSubject(), QStringLiteral("No subject available"));
        break;
    case MatterAction::exportZIP:
        return executeExportZIPAction(cancelled);
    case MatterAction::printSummary:
        return printMatterSummary(cancelled);
    case MatterAction::saveNotionLink:
        return executeSaveNotionLinkAction(cancelled);
    case MatterAction::generateCDDReport:
        return executeGenerateCDDReportAction(cancelled);
    case MatterAction::stampDutyCalculator:
        return executeStampDutyCalculatorAction();
    case MatterAction::runScreening:
        return m_screening->run(cancelled);
    case MatterAction::newDocument: // the window opens the new-document wizard itself
        break;
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> MatterViewModel::composeClientEmail(const CancellationToken &cancelled)
{
    return continueOnContext(this, m_services.email.composeMatterEmail(matterType(), m_formData, cancelled),
                             [this, cancelled](const EmailService::Result &result) {
                                 if (cancelled.isCancelled())
                                     return;
                                 if (result)
                                     showFeedback(QStringLiteral("Email compose window opened"),
                                                  ActionFeedback::FeedbackType::success);
                                 else
                                     showFeedback(result.error().description(), ActionFeedback::FeedbackType::error);
                             });
}

void MatterViewModel::openFolderAction(const QString &folder, const QString &feedback)
{
    m_desktop->urls.openUrl(QUrl::fromLocalFile(folder));
    showFeedback(feedback, ActionFeedback::FeedbackType::success);
}

void MatterViewModel::openNotionPage()
{
    if (!m_metadata || !m_metadata->crm) {
        showFeedback(QStringLiteral("No Notion page linked"), ActionFeedback::FeedbackType::error);
        return;
    }
    const QString pageID = m_metadata->crm->matterPageId;
    // Without the Notion application the page opens in the browser.
    if (!::openNotionPage(m_desktop->urls, pageID)) {
        showFeedback(QStringLiteral("Invalid Notion page ID"), ActionFeedback::FeedbackType::error);
        return;
    }
    showFeedback(QStringLiteral("Opened Notion page"), ActionFeedback::FeedbackType::success);
}

void MatterViewModel::copyToClipboard(const QString &text, const QString &emptyMessage)
{
    if (text.isEmpty() && !emptyMessage.isEmpty()) {
        showFeedback(emptyMessage, ActionFeedback::FeedbackType::error);
        return;
    }
    m_desktop->clipboard.setText(text);
    showFeedback(QStringLiteral("Copied: ") + text, ActionFeedback::FeedbackType::success);
}

QString MatterViewModel::copiedEmailSubject() const
{
    QString name = QStringLiteral("Matter");
    if (m_metadata) {
        name = m_metadata->customData.value(QStringLiteral("matter.name"));
        if (name.isEmpty())
            name = m_metadata->matterTitle;
    }
    const QString number = matterNumber();
    if (number.isEmpty())
        return name;
    return name.isEmpty() ? number : number + QStringLiteral(" - ") + name;
}
