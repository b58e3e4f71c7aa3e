#pragma once

#include "NotionTestSupport.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionSchemaService.h"

#include <QHash>
#include <QTemporaryDir>

// NotionTest plus a settings service on a temporary folder, the schema cache and the schema service.
class NotionStoreTest : public NotionTest
{
protected:
    static constexpr auto kClientsDatabaseId = "1c62e8a0-bb82-46d9-8000-71c3679e840e";
    static constexpr auto kMattersDatabaseId = "0e9f4c1a-7b39-4a5e-9c83-0c5b1d2e3f40";

    NotionStoreTest()
        : m_configuration(m_folder.path(),
                          ConfigurationEnvironment{.launchFlags = TestServerLaunchFlags({}),
                                                   .unitTestHost = true,
                                                   .keychain = &m_keychain,
                                                   .homeFolder = m_folder.path()}),
          m_schema(m_transport, m_cache, m_configuration)
    {
        m_configuration.setNotionClientsDatabaseId(QString::fromLatin1(kClientsDatabaseId));
        m_configuration.setNotionMattersDatabaseId(QString::fromLatin1(kMattersDatabaseId));
    }

    static QString databasePath(const char *id) { return QStringLiteral("/databases/") + QLatin1String(id); }

    // A database answer whose properties are the given name -> id pairs, of the given types
    // (by name; "rich_text" for the others).
    static FakeNotionServer::Response schema(const QList<QPair<QString, QString>> &properties,
                                             const QHash<QString, QString> &types = {})
    {
        QJsonObject object;
        for (const auto &[name, id] : properties)
            object.insert(name,
                          QJsonObject{{QStringLiteral("id"), id},
                                      {QStringLiteral("type"), types.value(name, QStringLiteral("rich_text"))}});
        QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
        database.insert(QStringLiteral("properties"), object);
        return FakeNotionServer::json(database);
    }

    // The requests received with `method`, in order.
    QList<FakeNotionServer::Request> requestsTo(const QString &method) const
    {
        QList<FakeNotionServer::Request> found;
        for (const auto &request : m_server.requests()) {
            if (request.method == method)
                found.append(request);
        }
        return found;
    }

    QTemporaryDir m_folder;
    ConfigurationService m_configuration;
    NotionSchemaCache m_cache;
    NotionSchemaService m_schema;
};
