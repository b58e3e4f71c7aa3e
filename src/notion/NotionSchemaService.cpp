#include "notion/NotionSchemaService.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionTransport.h"

namespace {
QString withoutByteOrderMarks(QString text)
{
    return text.remove(QChar(0xFEFF));
}

NotionPropertyMap readPropertyMap(const QJsonObject &answer)
{
    const QJsonValue properties = answer.value(QLatin1String("properties"));
    if (!properties.isObject())
        return {};
    NotionPropertyMap map;
    const QJsonObject object = properties.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = withoutByteOrderMarks(it.key());
        const QJsonObject entry = it.value().toObject();
        const QJsonValue id = entry.value(QLatin1String("id"));
        if (!it.value().isObject() || !id.isString())
            continue;
        const QJsonValue type = entry.value(QLatin1String("type"));
        map.insert(name, id.toString());
        Logger::shared().debug(QStringLiteral("DB property: '") + name + QStringLiteral("' → id='") + id.toString()
                               + QStringLiteral("' type=") + (type.isString() ? type.toString() : QStringLiteral("?")));
    }
    Logger::shared().info(QStringLiteral("Database schema has %1 properties: ").arg(map.size())
                          + QStringList(map.keys()).join(QStringLiteral(", ")));
    return map;
}
} // namespace

NotionSchemaService::NotionSchemaService(NotionTransport &transport, NotionSchemaCache &cache,
                                         ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_cache(cache), m_configuration(configuration)
{ }

NotionSchemaService::~NotionSchemaService() = default;

NotionFuture<NotionPropertyMap> NotionSchemaService::clientPropertyIds()
{
    return propertyIds(&NotionSchemaCache::clientPropertyNames, m_configuration.notionClientsDatabaseId());
}

NotionFuture<NotionPropertyMap> NotionSchemaService::matterPropertyIds()
{
    return propertyIds(&NotionSchemaCache::matterPropertyNames, m_configuration.notionMattersDatabaseId());
}

NotionFuture<NotionPropertyMap> NotionSchemaService::propertyIds(
    std::optional<NotionPropertyMap> NotionSchemaCache::*slot, const std::optional<QString> &databaseId)
{
    if (const auto &cached = m_cache.*slot)
        return notion::ready<NotionPropertyMap>(*cached);
    if (!databaseId || databaseId->isEmpty())
        return notion::failed<NotionPropertyMap>(CRMError::notConfigured());
    return notion::map(fetchPropertyNameMap(*databaseId), this,
                       [this, slot](const NotionPropertyMap &map) -> NotionResult<NotionPropertyMap> {
                           // An empty map means the schema was not readable this time; ask again next time.
                           if (!map.isEmpty())
                               m_cache.*slot = map;
                           return map;
                       });
}

NotionFuture<NotionPropertyMap> NotionSchemaService::fetchPropertyNameMap(const QString &databaseId)
{
    const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("databases"), databaseId);
    if (!request)
        return notion::failed<NotionPropertyMap>(request.error());
    return notion::map(
        m_transport.perform(*request), this,
        [](const QJsonObject &answer) -> NotionResult<NotionPropertyMap> { return readPropertyMap(answer); });
}

QJsonObject NotionSchemaService::remapKeysToDatabase(const QJsonObject &properties, const NotionPropertyMap &nameMap)
{
    QJsonObject result;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString name = withoutByteOrderMarks(it.key());
        const auto id = nameMap.constFind(name);
        if (id == nameMap.constEnd()) {
            Logger::shared().warning(QStringLiteral("Dropping unknown property '") + name
                                     + QStringLiteral("' — not found in database schema"));
            continue;
        }
        result.insert(*id, it.value());
        Logger::shared().debug(QStringLiteral("Mapped property '") + name + QStringLiteral("' → id '") + *id
                               + QLatin1Char('\''));
    }
    return result;
}

NotionResult<QJsonObject> NotionSchemaService::remapForWrite(const QJsonObject &properties,
                                                             const NotionPropertyMap &nameMap)
{
    QJsonObject remapped = remapKeysToDatabase(properties, nameMap);
    if (!properties.isEmpty() && remapped.isEmpty())
        return tl::unexpected(NotionFailure(
            CRMError::invalidData(QStringLiteral("None of the properties to write exist in the Notion database (")
                                  + QStringList(properties.keys()).join(QStringLiteral(", ")) + QStringLiteral(")"))));
    return remapped;
}
