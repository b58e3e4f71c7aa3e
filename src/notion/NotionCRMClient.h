#pragma once

#include "notion/CRMClient.h"
#include "notion/ClientLookup.h"
#include "notion/LeadCRMClient.h"
#include "notion/LeadPageProperties.h"
#include "notion/NotionClientStore.h"
#include "notion/NotionDatabaseRef.h"
#include "notion/NotionLeadStore.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionResult.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"
#include "notion/NotionUser.h"
#include "notion/SharedNoteClient.h"

#include <QObject>

#include <functional>

class ConfigurationService;

// The one way the rest of the system reaches Notion: the lead, client and matter stores over one
// transport and one schema service, the rate-limit retry of whole lead and database operations,
// and the few requests that belong to no store (database parent, search, creation, visibility,
// workspace users). Callers hold it through the interface they use. Cheap to make; the transport
// and the schema cache it is given outlive it. Main thread.
class NotionCRMClient final
    : public QObject
    , public ClientLookup
    , public SharedNoteClient
    , public LeadCRMClient
    , public CRMClient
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
    // The matter store's other operations (recent and stale matters, workspace people, new-matter
    // comments) are reached through it.
    NotionMatterStore &matterStore() { return m_matterStore; }

    // Clients (no retry beyond the transport's own).
    NotionFuture<QList<Client>> searchClients(const QString &query) override
    {
        return m_clientStore.searchClients(query);
    }
    NotionFuture<Client> fetchClient(const QString &id) override { return m_clientStore.fetchClient(id); }
    NotionFuture<Client> createClient(const Client &client) override { return m_clientStore.createClient(client); }
    NotionFuture<Client> updateClient(const Client &client, const std::optional<GeoCoordinate> &placeCoordinate = {},
                                      const std::optional<ClientPageProperties::Identity> &pageHolds = {}) override
    {
        return m_clientStore.updateClient(client, placeCoordinate, pageHolds);
    }

    // Matters and their shared note (no retry beyond the transport's own).
    NotionFuture<Matter> fetchMatter(const QString &id) override { return m_matterStore.fetchMatter(id); }
    NotionFuture<Matter> createMatter(const Matter &matter, const QString &clientId,
                                      const QStringList &additionalClientIds) override
    {
        return m_matterStore.createMatter(matter, clientId, additionalClientIds);
    }
    NotionFuture<bool> updateMatter(const QString &id, const QJsonObject &properties) override
    {
        return m_matterStore.updateMatter(id, properties);
    }
    NotionFuture<bool> deleteMatter(const QString &id) override { return m_matterStore.deleteMatter(id); }
    NotionFuture<SharedNoteSnapshot> fetchSharedNote(const QString &matterId) override
    {
        return m_matterStore.fetchSharedNote(matterId);
    }
    NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &matterId, const QString &text) override
    {
        return m_matterStore.updateSharedNote(matterId, text);
    }

    // Leads, each retried whole when rate-limited.
    NotionFuture<QString> createLead(const NewLeadValues &lead) override;
    NotionFuture<Lead> fetchLead(const QString &pageId) override;
    NotionFuture<bool> updateLead(const Lead &lead) override;
    NotionFuture<QList<Lead>> fetchOpenLeads() override;
    NotionFuture<LeadListing> fetchAllLeads() override;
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

    // Runs `operation` again, up to 3 times, after backoff sleeps (or the Retry-After of the last 429
    // when longer) while it fails with rateLimitExceeded.
    template <typename T>
    NotionFuture<T> withRateLimitRetry(std::function<NotionFuture<T>()> operation, int attempt = 0)
    {
        return chainOnContext(
            this, operation(), [this, operation, attempt](const NotionResult<T> &result) -> NotionFuture<T> {
                if (result || !result.error().is(CRMError::Kind::rateLimitExceeded)
                    || attempt >= NotionTransport::kDefaultRetries)
                    return notion::ready(result);
                return chainOnContext(
                    this, m_transport.sleep(m_transport.rateLimitDelay(NotionTransport::kDefaultBaseDelay, attempt)),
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
    NotionMatterStore m_matterStore;
};
