#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionMatterStore.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterActionsSession.h"

#include <QUuid>

// The link of a matter without one to a new Notion page.

QFuture<void> MatterActionsModel::linkMatterToNotion()
{
    if (m_isLinkingToNotion || !m_session.metadata() || m_session.metadata()->crm)
        return QtFuture::makeReadyFuture();
    // Linking from the first tap on, so that a tap while the settings are read does nothing.
    setIsLinkingToNotion(true);
    setNotionLinkError(std::nullopt);
    const QFuture<bool> configured =
        m_services.isNotionConfigured ? m_services.isNotionConfigured() : QtFuture::makeReadyFuture(false);
    return chainOnContext(this, configured, [this](bool isConfigured) -> QFuture<void> {
        const std::optional<MatterMetadata> &metadata = m_session.metadata();
        if (!isConfigured || !metadata) {
            setIsLinkingToNotion(false);
            if (!isConfigured)
                setNotionLinkError(QStringLiteral("Notion isn't configured in Preferences."));
            return QtFuture::makeReadyFuture();
        }
        Matter matter;
        matter.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        matter.matterNumber = metadata->matterNumber;
        matter.matterName = metadata->matterTitle;
        matter.matterType = metadata->matterType;
        matter.status = Matter::MatterStatus::open;
        matter.openDate = metadata->createdDate;
        const QString number = matter.matterNumber;
        return chainOnContext(this, m_services.notionMatters.createMatter(matter, QString(), {}),
                              [this, number](const NotionResult<Matter> &created) -> QFuture<void> {
                                  if (!created || !m_session.metadata()) {
                                      finishNotionLink(number, created);
                                      return QtFuture::makeReadyFuture();
                                  }
                                  const MatterMetadata::CRMMetadata link{
                                      QStringLiteral("notion"), QString(), created->id,
                                      m_services.configuration.notionClientsDatabaseId().value_or(QString()),
                                      m_services.configuration.notionMattersDatabaseId().value_or(QString())};
                                  // The save reports its own outcome; the link stays in the model
                                  // until a save writes it.
                                  return continueOnContext(
                                      this, m_session.saveNotionLink(link),
                                      [this, number, created](bool) { finishNotionLink(number, created); });
                              });
    });
}

void MatterActionsModel::finishNotionLink(const QString &number, const NotionResult<Matter> &created)
{
    if (created) {
        Logger::shared().info(QStringLiteral("Linked matter ") + number + QStringLiteral(" to Notion: ") + created->id);
    } else {
        setNotionLinkError(QStringLiteral("Couldn't link to Notion. Check your connection and try again."));
        Logger::shared().error(QStringLiteral("Link-to-Notion failed for ") + number + QStringLiteral(": ")
                               + created.error().description());
    }
    setIsLinkingToNotion(false);
}

void MatterActionsModel::setIsLinkingToNotion(bool linking)
{
    assign(m_isLinkingToNotion, linking, &MatterActionsModel::isLinkingToNotionChanged);
}

void MatterActionsModel::setNotionLinkError(const std::optional<QString> &error)
{
    assign(m_notionLinkError, error, &MatterActionsModel::notionLinkErrorChanged);
}
