#include "notion/NotionSchemaService.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionPropertyValues.h"
#include "notion/NotionTransport.h"

namespace {
// The property identifiers and types of a database's schema answer.
struct SchemaMaps
{
    NotionPropertyMap ids;
    NotionPropertyMap types;
};

SchemaMaps readSchema(const QJsonObject &answer)
{
    const QJsonValue properties = answer.value(QLatin1String("properties"));
    if (!properties.isObject())
        return {};
    NotionPropertyMap map;
    NotionPropertyMap types;
    const QJsonObject object = properties.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = NotionPropertyValues::withoutByteOrderMarks(it.key());
        const QJsonObject entry = it.value().toObject();
        const QJsonValue id = entry.value(QLatin1String("id"));
        if (!it.value().isObject() || !id.isString())
            continue;
        const QJsonValue type = entry.value(QLatin1String("type"));
        map.insert(name, id.toString());
        if (type.isString())
            types.insert(name, type.toString());
        Logger::shared().debug(QStringLiteral("DB property: '") + name + QStringLiteral("' → id='") + id.toString()
                               + QStringLiteral("' type=") + (type.isString() ? type.toString() : QStringLiteral("?")));
    }
    Logger::shared().info(QStringLiteral("Database schema has %1 properties: ").arg(map.size())
                          + QStringList(map.keys()).join(QStringLiteral(", ")));
    return {map, types};
}

// An option value ({"select": ...} or {"status": ...}) in the key of the property's own type.
QJsonValue asDatabaseOptionType(const QJsonValue &value, const QString &type)
{
    static const QString select = QStringLiteral("select");
    static const QString status = QStringLiteral("status");
    const QJsonObject object = value.toObject();
    if (object.size() != 1 || (type != select && type != status))
        return value;
    const QString written = object.begin().key();
    if ((written != select && written != status) || written == type)
        return value;
    return QJsonObject{{type, object.begin().value()}};
}
} // namespace

struct NotionSchemaService::Schema : SchemaMaps
{ };

NotionSchemaService::NotionSchemaService(NotionTransport &transport, NotionSchemaCache &cache,
                                         ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_cache(cache), m_configuration(configuration)
{ }

NotionSchemaService::~NotionSchemaService() = default;

NotionFuture<NotionPropertyMap> NotionSchemaService::clientPropertyIds()
{
    return propertyIds(&NotionSchemaCache::clientPropertyNames, &NotionSchemaCache::clientPropertyTypes,
                       m_configuration.notionClientsDatabaseId());
}

NotionFuture<NotionPropertyMap> NotionSchemaService::matterPropertyIds()
{
    return propertyIds(&NotionSchemaCache::matterPropertyNames, &NotionSchemaCache::matterPropertyTypes,
                       m_configuration.notionMattersDatabaseId());
}

std::optional<QString> NotionSchemaService::matterPropertyType(const QString &name) const
{
    if (!m_cache.matterPropertyTypes)
        return std::nullopt;
    const auto type = m_cache.matterPropertyTypes->constFind(NotionPropertyValues::withoutByteOrderMarks(name));
    if (type == m_cache.matterPropertyTypes->constEnd())
        return std::nullopt;
    return *type;
}

NotionFuture<NotionPropertyMap> NotionSchemaService::propertyIds(
    std::optional<NotionPropertyMap> NotionSchemaCache::*slot,
    std::optional<NotionPropertyMap> NotionSchemaCache::*typesSlot, const std::optional<QString> &databaseId)
{
    if (const auto &cached = m_cache.*slot)
        return notion::ready<NotionPropertyMap>(*cached);
    if (!databaseId || databaseId->isEmpty())
        return notion::failed<NotionPropertyMap>(CRMError::notConfigured());
    return notion::map(fetchSchema(*databaseId), this,
                       [this, slot, typesSlot](const Schema &schema) -> NotionResult<NotionPropertyMap> {
                           // An empty map means the schema was not readable this time; ask again next time.
                           if (!schema.ids.isEmpty()) {
                               m_cache.*slot = schema.ids;
                               m_cache.*typesSlot = schema.types;
                           }
                           return schema.ids;
                       });
}

NotionFuture<NotionSchemaService::Schema> NotionSchemaService::fetchSchema(const QString &databaseId)
{
    const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("databases"), databaseId);
    if (!request)
        return notion::failed<Schema>(request.error());
    return notion::map(m_transport.perform(*request), this,
                       [](const QJsonObject &answer) -> NotionResult<Schema> { return Schema{readSchema(answer)}; });
}

NotionFuture<NotionPropertyMap> NotionSchemaService::fetchPropertyNameMap(const QString &databaseId)
{
    return notion::map(fetchSchema(databaseId), this,
                       [](const Schema &schema) -> NotionResult<NotionPropertyMap> { return schema.ids; });
}

QJsonObject NotionSchemaService::remapKeysToDatabase(const QJsonObject &properties, const NotionPropertyMap &nameMap)
{
    QJsonObject result;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString name = NotionPropertyValues::withoutByteOrderMarks(it.key());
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
                                                             const NotionPropertyMap &nameMap,
                                                             const NotionPropertyMap &types)
{
    if (std::optional<CRMError> tooLong = NotionPropertyValues::checkTextLengths(properties))
        return tl::unexpected(NotionFailure(*tooLong));
    QJsonObject typed = properties;
    for (auto it = typed.begin(); it != typed.end(); ++it)
        it.value() =
            asDatabaseOptionType(it.value(), types.value(NotionPropertyValues::withoutByteOrderMarks(it.key())));
    QJsonObject remapped = remapKeysToDatabase(typed, nameMap);
    if (!properties.isEmpty() && remapped.isEmpty())
        return tl::unexpected(NotionFailure(
            CRMError::invalidData(QStringLiteral("None of the properties to write exist in the Notion database (")
                                  + QStringList(properties.keys()).join(QStringLiteral(", ")) + QStringLiteral(")"))));
    return remapped;
}
