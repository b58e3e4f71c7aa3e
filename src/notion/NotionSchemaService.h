#pragma once

#include "notion/NotionResult.h"
#include "notion/NotionSchemaCache.h"

#include <QJsonObject>
#include <QObject>

class ConfigurationService;
class NotionTransport;

// Learns the property identifiers of the clients and matters databases and rekeys outgoing
// property objects (keyed by canonical names) by them. Main thread.
class NotionSchemaService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionSchemaService)

public:
    NotionSchemaService(NotionTransport &transport, NotionSchemaCache &cache, ConfigurationService &configuration,
                        QObject *parent = nullptr);
    ~NotionSchemaService() override;

    // The clients database's map, from the cache or from Notion; notConfigured without a clients database.
    NotionFuture<NotionPropertyMap> clientPropertyIds();
    // The same for the matters database.
    NotionFuture<NotionPropertyMap> matterPropertyIds();
    // Reads a database's schema (one request); an answer without "properties" gives an empty map.
    NotionFuture<NotionPropertyMap> fetchPropertyNameMap(const QString &databaseId);

    // The properties keyed by identifier; a property the map lacks is dropped with a WARNING.
    static QJsonObject remapKeysToDatabase(const QJsonObject &properties, const NotionPropertyMap &nameMap);
    // remapKeysToDatabase() for a create or update: fails with invalidData when properties were
    // given and none of them is in the database, rather than writing nothing and reporting success.
    static NotionResult<QJsonObject> remapForWrite(const QJsonObject &properties, const NotionPropertyMap &nameMap);

private:
    NotionFuture<NotionPropertyMap> propertyIds(std::optional<NotionPropertyMap> NotionSchemaCache::*slot,
                                                const std::optional<QString> &databaseId);

    NotionTransport &m_transport;
    NotionSchemaCache &m_cache;
    ConfigurationService &m_configuration;
};
