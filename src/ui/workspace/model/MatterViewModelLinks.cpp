#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/files/FileNameSanitizer.h"
#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "matters/NotionLinkFile.h"
#include "matters/StampDutyCalculatorPage.h"
#include "notion/MatterPageProperties.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionPropertyValues.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QDir>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace {

constexpr auto kLinkProperty = "Link to Vellox";

// The description of a failed write, or nothing.
std::optional<QString> failureOf(const tl::expected<void, UserFacingError> &written)
{
    return written ? std::nullopt : std::optional<QString>(written.error().text());
}

} // namespace

QFuture<void> MatterViewModel::executeSaveNotionLinkAction(const CancellationToken &cancelled)
{
    if (!m_metadata || !m_metadata->crm || m_matterFolder.isEmpty()) {
        showFeedback(QStringLiteral("No Notion page linked"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const QString pageID = m_metadata->crm->matterPageId;
    const std::optional<QString> contents = notionLinkFileContents(pageID);
    if (!contents) {
        showFeedback(QStringLiteral("Invalid Notion page ID"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const QString root = WorkspaceServices::writeRoot(m_services.configuration, m_matterFolder);
    const QString file = QDir(m_matterFolder).filePath(QLatin1String(kNotionLinkFileName));
    const QByteArray bytes = contents->toUtf8();
    const auto written =
        m_work.run([root, file, bytes] { return failureOf(writeFileAtomicallyWithin(root, file, bytes)); });

    return chainOnContext(this, written, [this, cancelled, pageID](const std::optional<QString> &failure) {
        if (cancelled.isCancelled())
            return QtFuture::makeReadyFuture();
        if (failure) {
            showFeedback(QStringLiteral("Failed to save link: ") + *failure, ActionFeedback::FeedbackType::error);
            return QtFuture::makeReadyFuture();
        }
        const QString number = matterNumber();
        if (number.isEmpty() || m_services.flags.noNotion()) {
            showFeedback(QStringLiteral("Notion link saved to matter folder"), ActionFeedback::FeedbackType::success);
            return QtFuture::makeReadyFuture();
        }
        const QJsonObject properties{{QLatin1String(kLinkProperty),
                                      NotionPropertyValues::urlValue(MatterPageProperties::openMatterLink(number))}};
        return continueOnContext(this, m_services.notionMatters.updateMatter(pageID, properties),
                                 [this](const NotionResult<bool> &updated) {
                                     // The file is what the user asked for; the page's link is a courtesy.
                                     if (!updated) {
                                         Logger::shared().warning(QStringLiteral("Notion deep link write-back failed: ")
                                                                  + updated.error().description());
                                     }
                                     showFeedback(QStringLiteral("Notion link saved to matter folder"),
                                                  ActionFeedback::FeedbackType::success);
                                 });
    });
}

QFuture<void> MatterViewModel::executeStampDutyCalculatorAction()
{
    const StampDutyCalculatorPage page =
        stampDutyCalculatorPage(m_formData.value(QStringLiteral("transaction.purchase_price")),
                                m_formData.value(QStringLiteral("transaction.exchange_date")), m_services.clock.now());
    const QString number = sanitizeFileNameComponent(matterNumber());
    const QString file =
        QDir(AppPaths::privateTempDirectory())
            .filePath(QStringLiteral("vellox-stampduty-") + (number.isEmpty() ? QStringLiteral("matter") : number)
                      + QStringLiteral(".html"));
    const QByteArray html = page.html.toUtf8();
    const auto written =
        m_work.run([file, html] { return failureOf(writeFileAtomically(file, html, FileAccess::OwnerOnly)); });
    return continueOnContext(
        this, written, [this, file, price = page.wholeDollarPrice](const std::optional<QString> &failure) {
            if (failure) {
                Logger::shared().warning(QStringLiteral("Failed to write stamp duty bridge HTML: ") + *failure);
                m_desktop->urls.openUrl(QUrl(QLatin1String(StampDutyCalculatorPage::kFormAction)));
                showFeedback(QStringLiteral("Calculator open — enter values manually."),
                             ActionFeedback::FeedbackType::info);
                return;
            }
            m_desktop->urls.openUrl(QUrl::fromLocalFile(file));
            if (price.isEmpty()) {
                showFeedback(QStringLiteral("Calculator open — enter the purchase price manually."),
                             ActionFeedback::FeedbackType::info);
            } else {
                showFeedback(QStringLiteral("Calculator open with purchase price ") + price
                                 + QStringLiteral(" pre-filled."),
                             ActionFeedback::FeedbackType::success);
            }
        });
}
