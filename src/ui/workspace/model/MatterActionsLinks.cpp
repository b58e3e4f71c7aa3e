#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/files/FileNameSanitizer.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "matters/NotionLinkFile.h"
#include "matters/StampDutyCalculatorPage.h"
#include "notion/MatterPageProperties.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionPropertyValues.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterActionsSession.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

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

QFuture<void> MatterActionsModel::executeSaveNotionLinkAction(const CancellationToken &cancelled)
{
    const std::optional<MatterMetadata> &metadata = m_session.metadata();
    if (!metadata || !metadata->crm || m_session.matterFolder().isEmpty()) {
        m_feedback.showFeedback(QStringLiteral("No Notion page linked"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const QString pageID = metadata->crm->matterPageId;
    const std::optional<QString> contents = notionLinkFileContents(pageID);
    if (!contents) {
        m_feedback.showFeedback(QStringLiteral("Invalid Notion page ID"), ActionFeedback::FeedbackType::error);
        return QtFuture::makeReadyFuture();
    }
    const QString root = writeRoot();
    const QString file = QDir(m_session.matterFolder()).filePath(QLatin1String(kNotionLinkFileName));
    const QByteArray bytes = contents->toUtf8();
    const auto written =
        m_work.run([root, file, bytes] { return failureOf(writeFileAtomicallyWithin(root, file, bytes)); });

    return chainOnContext(this, written, [this, cancelled, pageID](const std::optional<QString> &failure) {
        if (cancelled.isCancelled())
            return QtFuture::makeReadyFuture();
        if (failure) {
            m_feedback.showFeedback(QStringLiteral("Failed to save link: ") + *failure,
                                    ActionFeedback::FeedbackType::error);
            return QtFuture::makeReadyFuture();
        }
        const QString number = m_session.matterNumber();
        if (number.isEmpty() || m_services.noNotion) {
            m_feedback.showFeedback(QStringLiteral("Notion link saved to matter folder"),
                                    ActionFeedback::FeedbackType::success);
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
                                     m_feedback.showFeedback(QStringLiteral("Notion link saved to matter folder"),
                                                             ActionFeedback::FeedbackType::success);
                                 });
    });
}

QFuture<void> MatterActionsModel::executeStampDutyCalculatorAction()
{
    const FieldValues &values = m_session.formData();
    const StampDutyCalculatorPage page =
        stampDutyCalculatorPage(values.value(QStringLiteral("transaction.purchase_price")),
                                values.value(QStringLiteral("transaction.exchange_date")), m_services.clock.now());
    const QString number = sanitizeFileNameComponent(m_session.matterNumber());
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
                m_feedback.showFeedback(QStringLiteral("Calculator open — enter values manually."),
                                        ActionFeedback::FeedbackType::info);
                return;
            }
            m_desktop->urls.openUrl(QUrl::fromLocalFile(file));
            if (price.isEmpty()) {
                m_feedback.showFeedback(QStringLiteral("Calculator open — enter the purchase price manually."),
                                        ActionFeedback::FeedbackType::info);
            } else {
                m_feedback.showFeedback(QStringLiteral("Calculator open with purchase price ") + price
                                            + QStringLiteral(" pre-filled."),
                                        ActionFeedback::FeedbackType::success);
            }
        });
}
