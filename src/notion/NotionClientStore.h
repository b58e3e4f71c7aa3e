#pragma once

#include "notion/ClientPageProperties.h"
#include "notion/NotionResult.h"
#include "records/Client.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <optional>

class ConfigurationService;
struct NotionRequest;
class NotionSchemaService;
class NotionTransport;

// Client pages of the Notion clients database: search, fetch, create and address write-back, and
// the merge of a Notion client's values into a matter's form values. Main thread.
class NotionClientStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionClientStore)

public:
    struct MergeResult
    {
        QHash<QString, QString> values;
        int changedCount = 0;
    };

    // The 21 client form keys filled from Notion, in order, and the 13 of them that a verified address protects.
    static const QStringList &mergedFormKeys();
    static const QStringList &protectedAddressKeys();

    NotionClientStore(NotionTransport &transport, NotionSchemaService &schemaService,
                      ConfigurationService &configuration, QObject *parent = nullptr);
    ~NotionClientStore() override;

    // Clients whose title contains `query`, in Notion's order (at most ten pages).
    NotionFuture<QList<Client>> searchClients(const QString &query);
    NotionFuture<Client> fetchClient(const QString &id);
    // Creates the client's page; the result carries the new page id.
    NotionFuture<Client> createClient(const Client &client);
    // Writes the client's address properties to its page (client.id), and its name, e-mail and
    // phone where they differ from `pageHolds`; the page as stored.
    NotionFuture<Client> updateClient(const Client &client, const std::optional<GeoCoordinate> &placeCoordinate = {},
                                      const std::optional<ClientPageProperties::Identity> &pageHolds = {});

    // Fills the form's client keys from the Notion client's values (Client::fieldValues("client")):
    // a Notion value never clears a form value, and a verified address (`matterClientVerified`, or
    // the form's "client.address_verified" = "true") is never overwritten.
    static MergeResult mergeNotionClientFields(QHash<QString, QString> formValues, const QVariantHash &notionValues,
                                               bool matterClientVerified);

private:
    NotionFuture<Client> sendForClient(const NotionRequest &request, const QString &token);

    NotionTransport &m_transport;
    NotionSchemaService &m_schemaService;
    ConfigurationService &m_configuration;
};
