#include "notion/NotionLeadStore.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionPropertyValues.h"
#include "notion/NotionTransport.h"

#include <QJsonArray>

namespace {
QJsonObject stageIsNot(const char *stage)
{
    return QJsonObject{
        {QStringLiteral("property"), QStringLiteral("Stage")},
        {QStringLiteral("select"), QJsonObject{{QStringLiteral("does_not_equal"), QLatin1String(stage)}}}};
}
} // namespace

NotionLeadStore::NotionLeadStore(NotionTransport &transport, ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_configuration(configuration)
{ }

NotionLeadStore::~NotionLeadStore() = default;

QJsonObject NotionLeadStore::openLeadsFilter()
{
    return QJsonObject{{QStringLiteral("and"), QJsonArray{stageIsNot("instructed"), stageIsNot("declined")}}};
}

NotionFuture<QString> NotionLeadStore::createLead(const NewLeadValues &lead)
{
    return notion::then(m_transport.readToken(), this, [this, lead](const QString &token) {
        const auto databaseId = m_configuration.notionLeadsDatabaseId();
        if (!databaseId)
            return notion::failed<QString>(CRMError::notConfigured());
        const QJsonObject properties = LeadPageProperties::makeLeadProperties(lead);
        if (std::optional<CRMError> tooLong = NotionPropertyValues::checkTextLengths(properties))
            return notion::failed<QString>(*tooLong);
        const QJsonObject body{
            {QStringLiteral("parent"), QJsonObject{{QStringLiteral("database_id"), *databaseId}}},
            {QStringLiteral("properties"), properties},
        };
        Logger::shared().info(QStringLiteral("Creating lead in Notion: ") + lead.name);
        return notion::map(
            m_transport.perform(NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/pages"), body), token,
                                NotionTransport::kSendOnce),
            this, [](const QJsonObject &page) -> NotionResult<QString> {
                const QJsonValue id = page.value(QLatin1String("id"));
                if (!id.isString())
                    return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
                return id.toString();
            });
    });
}

NotionFuture<Lead> NotionLeadStore::fetchLead(const QString &pageId)
{
    return notion::then(m_transport.readToken(), this, [this, pageId](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), pageId);
        if (!request)
            return notion::failed<Lead>(request.error());
        Logger::shared().debug(QStringLiteral("Fetching lead: ") + pageId);
        return notion::map(m_transport.perform(*request, token, NotionTransport::kSendOnce), this,
                           [](const QJsonObject &page) { return LeadPageProperties::leadFromPage(page); });
    });
}

NotionFuture<bool> NotionLeadStore::updateLead(const Lead &lead)
{
    return notion::then(m_transport.readToken(), this, [this, lead](const QString &token) {
        if (lead.notionPageId.isEmpty())
            return notion::failed<bool>(
                CRMError::invalidData(QStringLiteral("Cannot update lead without a Notion page ID")));
        const QJsonObject properties = LeadPageProperties::makeLeadUpdateProperties(lead);
        if (std::optional<CRMError> tooLong = NotionPropertyValues::checkTextLengths(properties))
            return notion::failed<bool>(*tooLong);
        const auto request =
            NotionRequest::forObject(NotionRequest::Method::Patch, QStringLiteral("pages"), lead.notionPageId, {},
                                     QJsonObject{{QStringLiteral("properties"), properties}});
        if (!request)
            return notion::failed<bool>(request.error());
        Logger::shared().debug(QStringLiteral("Updating lead in Notion: ") + lead.notionPageId);
        return m_transport.performWithoutAnswer(*request, token, NotionTransport::kSendOnce);
    });
}

NotionFuture<QList<Lead>> NotionLeadStore::fetchOpenLeads()
{
    return queryLeads(openLeadsFilter());
}

NotionFuture<LeadListing> NotionLeadStore::fetchAllLeads()
{
    return notion::then(m_transport.readToken(), this, [this](const QString &token) {
        const auto databaseId = m_configuration.notionLeadsDatabaseId();
        if (!databaseId)
            return notion::failed<LeadListing>(CRMError::notConfigured());
        return notion::map(m_transport.queryDatabaseListing<Lead>(*databaseId, token, std::nullopt,
                                                                  &LeadPageProperties::leadFromPage,
                                                                  NotionTransport::kSendOnce),
                           this, [](const NotionTransport::Listing<Lead> &read) -> NotionResult<LeadListing> {
                               return LeadListing{read.items, read.truncated};
                           });
    });
}

NotionFuture<QList<Lead>> NotionLeadStore::queryLeads(const std::optional<QJsonObject> &filter)
{
    return notion::then(m_transport.readToken(), this, [this, filter](const QString &token) {
        const auto databaseId = m_configuration.notionLeadsDatabaseId();
        if (!databaseId)
            return notion::failed<QList<Lead>>(CRMError::notConfigured());
        return m_transport.queryDatabasePaginated<Lead>(*databaseId, token, filter, &LeadPageProperties::leadFromPage,
                                                        NotionTransport::kSendOnce);
    });
}
