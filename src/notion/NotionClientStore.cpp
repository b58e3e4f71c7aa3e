#include "notion/NotionClientStore.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"

#include <QSet>

namespace {
const QString kTitleProperty = QStringLiteral("Client Full Name");

std::optional<QString> configured(const std::optional<QString> &id)
{
    return id && !id->isEmpty() ? id : std::nullopt;
}
} // namespace

const QStringList &NotionClientStore::mergedFormKeys()
{
    static const QStringList keys{
        QStringLiteral("client.surname"),
        QStringLiteral("client.given_name"),
        QStringLiteral("client.given_names"),
        QStringLiteral("client.full_name"),
        QStringLiteral("client.email"),
        QStringLiteral("client.phone"),
        QStringLiteral("client.mobile"),
        QStringLiteral("client.address"),
        QStringLiteral("client.street_address"),
        QStringLiteral("client.suburb"),
        QStringLiteral("client.state"),
        QStringLiteral("client.postcode"),
        QStringLiteral("client.type"),
        QStringLiteral("client.unit"),
        QStringLiteral("client.country"),
        QStringLiteral("client.address_verified"),
        QStringLiteral("client.address_verified_source"),
        QStringLiteral("client.address_verified_at"),
        QStringLiteral("client.address_verified_fingerprint"),
        QStringLiteral("client.verified_latitude"),
        QStringLiteral("client.verified_longitude"),
    };
    return keys;
}

const QStringList &NotionClientStore::protectedAddressKeys()
{
    static const QStringList keys{
        QStringLiteral("client.address"),
        QStringLiteral("client.street_address"),
        QStringLiteral("client.suburb"),
        QStringLiteral("client.state"),
        QStringLiteral("client.postcode"),
        QStringLiteral("client.unit"),
        QStringLiteral("client.country"),
        QStringLiteral("client.address_verified"),
        QStringLiteral("client.address_verified_source"),
        QStringLiteral("client.address_verified_at"),
        QStringLiteral("client.address_verified_fingerprint"),
        QStringLiteral("client.verified_latitude"),
        QStringLiteral("client.verified_longitude"),
    };
    return keys;
}

NotionClientStore::NotionClientStore(NotionTransport &transport, NotionSchemaService &schemaService,
                                     ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_schemaService(schemaService), m_configuration(configuration)
{ }

NotionClientStore::~NotionClientStore() = default;

NotionFuture<QList<Client>> NotionClientStore::searchClients(const QString &query)
{
    return notion::then(m_transport.readToken(), this, [this, query](const QString &token) {
        const auto databaseId = configured(m_configuration.notionClientsDatabaseId());
        if (!databaseId)
            return notion::failed<QList<Client>>(CRMError::notConfigured());
        return notion::then(
            m_schemaService.clientPropertyIds(), this, [this, query, token, databaseId](const NotionPropertyMap &map) {
                const QString titleProperty = map.value(kTitleProperty, kTitleProperty);
                const QJsonObject filter{
                    {QStringLiteral("property"), titleProperty},
                    {QStringLiteral("title"), QJsonObject{{QStringLiteral("contains"), query}}},
                };
                Logger::shared().debug(QStringLiteral("Searching clients with query: '") + query
                                       + QStringLiteral("' (property: ") + titleProperty + QLatin1Char(')'));
                return m_transport.queryDatabasePaginated<Client>(*databaseId, token, filter,
                                                                  &ClientPageProperties::clientFromPage);
            });
    });
}

NotionFuture<Client> NotionClientStore::sendForClient(const NotionRequest &request, const QString &token)
{
    return notion::map(m_transport.perform(request, token), this,
                       [](const QJsonObject &page) { return ClientPageProperties::clientFromPage(page); });
}

NotionFuture<Client> NotionClientStore::fetchClient(const QString &id)
{
    return notion::then(m_transport.readToken(), this, [this, id](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), id);
        if (!request)
            return notion::failed<Client>(request.error());
        Logger::shared().debug(QStringLiteral("Fetching client: ") + id);
        return sendForClient(*request, token);
    });
}

NotionFuture<Client> NotionClientStore::createClient(const Client &client)
{
    return notion::then(m_transport.readToken(), this, [this, client](const QString &token) {
        const auto databaseId = configured(m_configuration.notionClientsDatabaseId());
        if (!databaseId)
            return notion::failed<Client>(CRMError::notConfigured());
        return notion::then(
            m_schemaService.clientPropertyIds(), this, [this, client, token, databaseId](const NotionPropertyMap &map) {
                const auto properties =
                    NotionSchemaService::remapForWrite(ClientPageProperties::makeClientProperties(client), map);
                if (!properties)
                    return notion::failed<Client>(properties.error());
                const QJsonObject body{
                    {QStringLiteral("parent"), QJsonObject{{QStringLiteral("database_id"), *databaseId}}},
                    {QStringLiteral("properties"), *properties},
                };
                Logger::shared().info(QStringLiteral("Creating client in Notion: ") + client.fullName);
                return sendForClient(NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/pages"), body),
                                     token);
            });
    });
}

NotionFuture<Client> NotionClientStore::updateClient(const Client &client,
                                                     const std::optional<GeoCoordinate> &placeCoordinate,
                                                     const std::optional<ClientPageProperties::Identity> &pageHolds)
{
    return notion::then(
        m_transport.readToken(), this, [this, client, placeCoordinate, pageHolds](const QString &token) {
            if (client.id.isEmpty())
                return notion::failed<Client>(
                    CRMError::invalidData(QStringLiteral("Cannot update client without a Notion page ID")));
            return notion::then(
                m_schemaService.clientPropertyIds(), this,
                [this, client, placeCoordinate, pageHolds, token](const NotionPropertyMap &map) {
                    const auto properties = NotionSchemaService::remapForWrite(
                        ClientPageProperties::makeClientUpdateProperties(client, placeCoordinate, pageHolds), map);
                    if (!properties)
                        return notion::failed<Client>(properties.error());
                    const auto request =
                        NotionRequest::forObject(NotionRequest::Method::Patch, QStringLiteral("pages"), client.id, {},
                                                 QJsonObject{{QStringLiteral("properties"), *properties}});
                    if (!request)
                        return notion::failed<Client>(request.error());
                    Logger::shared().info(QStringLiteral("Updating Notion client ") + client.id + QStringLiteral(" (")
                                          + client.fullName + QStringLiteral(") [legacy")
                                          + (placeCoordinate ? QStringLiteral(" + place") : QString())
                                          + QLatin1Char(']'));
                    return sendForClient(*request, token);
                });
        });
}

NotionClientStore::MergeResult NotionClientStore::mergeNotionClientFields(QHash<QString, QString> formValues,
                                                                          const QVariantHash &notionValues,
                                                                          bool matterClientVerified)
{
    static const QSet<QString> protectedKeys(protectedAddressKeys().begin(), protectedAddressKeys().end());
    const bool addressProtected =
        matterClientVerified || formValues.value(QStringLiteral("client.address_verified")) == QLatin1String("true");
    int changed = 0;
    for (const QString &key : mergedFormKeys()) {
        if (addressProtected && protectedKeys.contains(key))
            continue;
        const QVariant value = notionValues.value(key);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            continue;
        const QString text = value.toString();
        if (formValues.value(key) == text)
            continue;
        formValues.insert(key, text);
        formValues.insert(QStringLiteral("client1.") + key.mid(7), text);
        ++changed;
    }
    return {std::move(formValues), changed};
}
