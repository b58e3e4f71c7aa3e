#pragma once

#include "notion/ClientLookup.h"
#include "notion/LeadCRMClient.h"
#include "notion/LeadPageProperties.h"
#include "notion/NotionClientStore.h"
#include "notion/NotionDatabaseRef.h"
#include "notion/NotionLeadStore.h"
#include "notion/NotionResult.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"
#include "notion/NotionUser.h"

#include <QObject>

#include <functional>

class ConfigurationService;

// The one way the rest of the system reaches Notion: the client and lead stores over one
// transport, the rate-limit retry of whole lead and database operations, and the few requests
// that belong to no store (database parent, search, creation, visibility, workspace users).
// Cheap to make; the transport and the schema cache it is given outlive it. Main thread.
class NotionCRMClient final
    : public QObject
    , public ClientLookup
    , public LeadCRMClient
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionCRMClient)

public:
    static constexpr int kUserPageCap = 10;

    NotionCRMClient(NotionTransport &transport, NotionSchemaCache &cache, ConfigurationService &configuration,
                    QObject *parent = nullptr);
    ~NotionCRMClient() override;

    NotionClientStore &clientStore() { return m_clientStore; }
    NotionLeadStore &leadStore() { return m_leadStore; }
    NotionSchemaService &schemaService() { return m_schemaService; }

    // Clients (no retry beyond the transport's own).
    NotionFuture<QList<Client>> searchClients(const QString &query) override
    {
        return m_clientStore.searchClients(query);
    }
    NotionFuture<Client> fetchClient(const QString &id) override { return m_clientStore.fetchClient(id); }
    NotionFuture<Client> createClient(const Client &client) { return m_clientStore.createClient(client); }
    NotionFuture<Client> updateClient(const Client &client, const std::optional<GeoCoordinate> &placeCoordinate = {},
                                      const std::optional<ClientPageProperties::Identity> &pageHolds = {})
    {
        return m_clientStore.updateClient(client, placeCoordinate, pageHolds);
    }

    // Leads, each retried whole when rate-limited.
    NotionFuture<QString> createLead(const NewLeadValues &lead) override;
    NotionFuture<Lead> fetchLead(const QString &pageId) override;
    NotionFuture<bool> updateLead(const Lead &lead) override;
    NotionFuture<QList<Lead>> fetchOpenLeads() override;
    NotionFuture<QList<Lead>> fetchAllLeads() override;
    // Puts "dd/MM/yyyy: note" (today, the machine's zone) on top of the lead's notes.
    NotionFuture<bool> appendLeadNote(const QString &note, const QString &pageId) override;

    // Databases and users, each retried whole when rate-limited (canAccessDatabase excepted).
    NotionFuture<QList<NotionUser>> fetchWorkspaceUsers() override;
    NotionFuture<NotionParent> getDatabaseParent(const QString &databaseId) override;
    NotionFuture<QList<NotionDatabaseRef>> searchDatabases(const QString &query) override;
    NotionFuture<QString> createDatabase(const QString &parentPageId, const QString &title,
                                         const QJsonObject &properties) override;
    // Whether the integration can see the database; fails only with notAuthenticated.
    NotionFuture<bool> canAccessDatabase(const QString &id) override;

    // Runs `operation` again, up to 3 times, after backoff sleeps while it fails with rateLimitExceeded.
    template <typename T>
    NotionFuture<T> withRateLimitRetry(std::function<NotionFuture<T>()> operation, int attempt = 0)
    {
        return chainOnContext(
            this, operation(), [this, operation, attempt](const NotionResult<T> &result) -> NotionFuture<T> {
                if (result || !result.error().is(CRMError::Kind::rateLimitExceeded)
                    || attempt >= NotionTransport::kDefaultRetries)
                    return notion::ready(result);
                return chainOnContext(
                    this, m_transport.sleep(m_transport.backoffDelay(NotionTransport::kDefaultBaseDelay, attempt)),
                    [this, operation, attempt] { return withRateLimitRetry<T>(operation, attempt + 1); });
            });
    }

private:
    NotionFuture<QList<NotionUser>> listUsers();
    NotionFuture<QList<NotionUser>> listUsersPage(const QString &token, const std::shared_ptr<QList<NotionUser>> &users,
                                                  const std::optional<QString> &cursor, int pages);

    NotionTransport &m_transport;
    NotionLeadStore m_leadStore;
    NotionSchemaService m_schemaService;
    NotionClientStore m_clientStore;
};
