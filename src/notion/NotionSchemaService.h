#pragma once

#include "notion/NotionResult.h"
#include "notion/NotionSchemaCache.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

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

    // The Notion type of a property of the matters database by name, as learned with its
    // identifiers (so known once matterPropertyIds() has finished); nothing when not known.
    std::optional<QString> matterPropertyType(const QString &name) const;

    // The properties keyed by identifier; a property the map lacks is dropped with a WARNING.
    static QJsonObject remapKeysToDatabase(const QJsonObject &properties, const NotionPropertyMap &nameMap);
    // remapKeysToDatabase() for a create or update: fails with invalidData when a text is longer
    // than Notion takes (NotionPropertyValues::checkTextLengths()), or when properties were given
    // and none of them is in the database, rather than writing nothing and reporting success. An
    // option written as "select" to a property `types` gives as "status" (or the other way round)
    // is written as the database's type.
    static NotionResult<QJsonObject> remapForWrite(const QJsonObject &properties, const NotionPropertyMap &nameMap,
                                                   const NotionPropertyMap &types = {});

private:
    struct Schema;
    NotionFuture<Schema> fetchSchema(const QString &databaseId);
    NotionFuture<NotionPropertyMap> propertyIds(std::optional<NotionPropertyMap> NotionSchemaCache::*slot,
                                                std::optional<NotionPropertyMap> NotionSchemaCache::*typesSlot,
                                                const std::optional<QString> &databaseId);

    NotionTransport &m_transport;
    NotionSchemaCache &m_cache;
    ConfigurationService &m_configuration;
};
