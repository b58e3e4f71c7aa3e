#include "notion/NotionMatterStore.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "notion/MatterPageProperties.h"
#include "notion/NotionDates.h"
#include "notion/NotionRequest.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"
#include "notion/SharedNote.h"

#include <QJsonObject>

NotionMatterStore::NotionMatterStore(NotionTransport &transport, NotionSchemaService &schema, NotionSchemaCache &cache,
                                     ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_schema(schema), m_cache(cache), m_configuration(configuration)
{ }

NotionMatterStore::~NotionMatterStore() = default;

NotionFuture<QList<NotionMatterStore::WorkspacePerson>> NotionMatterStore::fetchWorkspaceUsers()
{
    return notion::then(m_transport.readToken(), this, [this](const QString &token) {
        return listPage(token, std::make_shared<QList<WorkspacePerson>>(), std::nullopt, 0);
    });
}

NotionFuture<QList<NotionMatterStore::WorkspacePerson>> NotionMatterStore::listPage(
    const QString &token, const std::shared_ptr<QList<WorkspacePerson>> &people, const std::optional<QString> &cursor,
    int pages)
{
    NotionRequest request = NotionRequest::make(NotionRequest::Method::Get, QStringLiteral("/users"));
    request.query.addQueryItem(QStringLiteral("page_size"), QStringLiteral("100"));
    if (cursor)
        request.query.addQueryItem(QStringLiteral("start_cursor"), *cursor);
    return notion::then(
        m_transport.perform(request, token), this, [this, token, people, pages](const QJsonObject &answer) {
            const QJsonValue results = answer.value(QLatin1String("results"));
            if (!results.isArray())
                return notion::failed<QList<WorkspacePerson>>(CRMError::invalidResponse());
            for (const QJsonValue &item : results.toArray()) {
                if (!item.isObject())
                    return notion::failed<QList<WorkspacePerson>>(CRMError::invalidResponse());
            }
            for (const QJsonValue &item : results.toArray()) {
                const QJsonObject user = item.toObject();
                const QJsonValue id = user.value(QLatin1String("id"));
                const QJsonValue name = user.value(QLatin1String("name"));
                if (!id.isString() || !name.isString()
                    || user.value(QLatin1String("type")).toString() != QLatin1String("person"))
                    continue;
                Logger::shared().debug(QStringLiteral("Found Notion user: ") + name.toString() + QStringLiteral(" (")
                                       + id.toString() + QLatin1Char(')'));
                people->append(WorkspacePerson{id.toString(), name.toString()});
            }
            const QJsonValue next = answer.value(QLatin1String("next_cursor"));
            if (answer.value(QLatin1String("has_more")).toBool() && next.isString() && pages + 1 < kUserPageCap)
                return listPage(token, people, next.toString(), pages + 1);
            return notion::ready<QList<WorkspacePerson>>(*people);
        });
}

NotionFuture<QHash<QString, QString>> NotionMatterStore::userNamesById()
{
    if (m_cache.userIdToName)
        return notion::ready<QHash<QString, QString>>(*m_cache.userIdToName);
    return notion::map(fetchWorkspaceUsers(), this,
                       [this](const QList<WorkspacePerson> &people) -> NotionResult<QHash<QString, QString>> {
                           QHash<QString, QString> names;
                           for (const WorkspacePerson &person : people)
                               names.insert(person.id, person.name);
                           m_cache.userIdToName = names;
                           return names;
                       });
}

QList<NotionMatterStore::PersonRef> NotionMatterStore::autoTagPersonRefs() const
{
    QList<PersonRef> refs;
    for (const QString &id : m_configuration.notionAutoTagUserIds())
        refs.append(PersonRef{{QStringLiteral("id"), id}});
    return refs;
}

QJsonArray NotionMatterStore::newMatterCommentRichText(const QList<PersonRef> &personIds)
{
    QJsonArray richText;
    for (qsizetype i = 0; i < personIds.size(); ++i) {
        const auto id = personIds.at(i).constFind(QStringLiteral("id"));
        if (id == personIds.at(i).constEnd())
            continue;
        richText.append(SharedNote::userMention(*id));
        if (i + 1 < personIds.size())
            richText.append(SharedNote::textRun(QStringLiteral(" ")));
    }
    richText.append(SharedNote::textRun(QStringLiteral(" — new matter opened.")));
    return richText;
}

QFuture<bool> NotionMatterStore::postNewMatterComment(const QString &pageId, const QList<PersonRef> &personIds)
{
    return chainOnContext(
        this, m_transport.readToken(), [this, pageId, personIds](const NotionResult<QString> &token) -> QFuture<bool> {
            if (!token || personIds.isEmpty())
                return QtFuture::makeReadyFuture(false);
            const QJsonObject body{
                {QStringLiteral("parent"), QJsonObject{{QStringLiteral("page_id"), pageId}}},
                {QStringLiteral("rich_text"), newMatterCommentRichText(personIds)},
            };
            return continueOnContext(
                this,
                m_transport.performWithoutAnswer(
                    NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/comments"), body), *token),
                [pageId](const NotionResult<bool> &answer) {
                    if (!answer) {
                        Logger::shared().warning(QStringLiteral("Failed to post new matter comment: ")
                                                 + answer.error().description());
                        return false;
                    }
                    Logger::shared().info(QStringLiteral("Posted new matter comment with team tags on page ") + pageId);
                    return true;
                });
        });
}

NotionFuture<SharedNoteSnapshot> NotionMatterStore::fetchSharedNote(const QString &matterId)
{
    return notion::then(m_transport.readToken(), this, [this, matterId](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), matterId);
        if (!request)
            return notion::failed<SharedNoteSnapshot>(request.error());
        return notion::map(m_transport.perform(*request, token), this,
                           [](const QJsonObject &page) { return SharedNote::snapshotFromPage(page); });
    });
}

NotionFuture<SharedNoteSnapshot> NotionMatterStore::updateSharedNote(const QString &matterId, const QString &text)
{
    return notion::then(m_transport.readToken(), this, [this, matterId, text](const QString &token) {
        const NotionResult<QJsonArray> richText =
            SharedNote::buildRichText(text,
                                      SharedNote::mentionCandidates(m_configuration.notionAutoTagUserNames(),
                                                                    m_configuration.notionAutoTagUserIds()));
        if (!richText)
            return notion::failed<SharedNoteSnapshot>(richText.error());
        const auto checked = NotionRequest::forObject(NotionRequest::Method::Patch, QStringLiteral("pages"), matterId);
        if (!checked)
            return notion::failed<SharedNoteSnapshot>(checked.error());
        const QJsonObject note{{SharedNote::kPropertyName, QJsonObject{{QStringLiteral("rich_text"), *richText}}}};
        return notion::then(
            m_schema.matterPropertyIds(), this,
            [this, matterId, token, note, pageRequest = *checked](const NotionPropertyMap &ids) {
                const QJsonObject properties = NotionSchemaService::remapKeysToDatabase(note, ids);
                if (properties.isEmpty())
                    return notion::failed<SharedNoteSnapshot>(
                        CRMError::invalidData(QStringLiteral("The Notion Shared Note property could not be resolved")));
                NotionRequest request = pageRequest;
                request.body = QJsonObject{{QStringLiteral("properties"), properties}};
                Logger::shared().debug(QStringLiteral("Updating shared note in Notion: ") + matterId);
                return notion::map(m_transport.perform(request, token), this,
                                   [](const QJsonObject &page) { return SharedNote::snapshotFromPage(page); });
            });
    });
}

QJsonObject NotionMatterStore::staleMattersQuery(const NotionPropertyMap &ids, int daysInactive, int limit,
                                                 const QDateTime &now, const QString &statusType)
{
    const QString status = ids.value(QStringLiteral("Status"), QStringLiteral("Status"));
    const QString filterType = statusType == QLatin1String("status") ? statusType : QStringLiteral("select");
    const QString cutoff = NotionDates::utcTimestamp(now.toLocalTime().addDays(-daysInactive));
    const QJsonArray conditions{
        QJsonObject{{QStringLiteral("property"), status},
                    {filterType, QJsonObject{{QStringLiteral("equals"), QStringLiteral("Active")}}}},
        QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("last_edited_time")},
                    {QStringLiteral("last_edited_time"), QJsonObject{{QStringLiteral("before"), cutoff}}}},
    };
    return QJsonObject{
        {QStringLiteral("filter"), QJsonObject{{QStringLiteral("and"), conditions}}},
        {QStringLiteral("sorts"),
         QJsonArray{QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("last_edited_time")},
                                {QStringLiteral("direction"), QStringLiteral("ascending")}}}},
        {QStringLiteral("page_size"), limit},
    };
}

NotionFuture<QList<NotionMatterSummary>> NotionMatterStore::fetchRecentlyUpdatedMatters(int limit)
{
    return listMatters(
        [limit](const NotionPropertyMap &ids) {
            const QString finalised = ids.value(QStringLiteral("Finalised"), QStringLiteral("Finalised"));
            return QJsonObject{
                {QStringLiteral("filter"),
                 QJsonObject{{QStringLiteral("property"), finalised},
                             {QStringLiteral("select"), QJsonObject{{QStringLiteral("is_empty"), true}}}}},
                {QStringLiteral("sorts"),
                 QJsonArray{QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("last_edited_time")},
                                        {QStringLiteral("direction"), QStringLiteral("descending")}}}},
                {QStringLiteral("page_size"), limit},
            };
        },
        QStringLiteral("Fetching %1 recently updated matters from Notion (excluding finalised)").arg(limit));
}

NotionFuture<QList<NotionMatterSummary>> NotionMatterStore::fetchStaleMatters(int daysInactive, int limit)
{
    const QDateTime now = m_transport.clock().now();
    return listMatters(
        [this, daysInactive, limit, now](const NotionPropertyMap &ids) {
            return staleMattersQuery(ids, daysInactive, limit, now,
                                     m_schema.matterPropertyType(QStringLiteral("Status")).value_or(QString()));
        },
        QStringLiteral("Fetching stale matters (inactive >%1 days) from Notion").arg(daysInactive));
}

NotionPropertyMap NotionMatterStore::matterPropertyTypes() const
{
    return m_cache.matterPropertyTypes.value_or(NotionPropertyMap());
}

NotionFuture<QList<NotionMatterSummary>> NotionMatterStore::listMatters(
    const std::function<QJsonObject(const NotionPropertyMap &)> &body, const QString &logLine)
{
    using Summaries = QList<NotionMatterSummary>;
    return notion::then(m_transport.readToken(), this, [this, body, logLine](const QString &token) {
        const std::optional<QString> databaseId = m_configuration.notionMattersDatabaseId();
        if (!databaseId)
            return notion::failed<Summaries>(CRMError::notConfigured());
        return notion::then(
            m_schema.matterPropertyIds(), this, [this, body, logLine, token, databaseId](const NotionPropertyMap &ids) {
                const auto request = NotionRequest::forObject(NotionRequest::Method::Post, QStringLiteral("databases"),
                                                              *databaseId, QStringLiteral("/query"), body(ids));
                if (!request)
                    return notion::failed<Summaries>(request.error());
                Logger::shared().debug(logLine);
                return notion::then(m_transport.perform(*request, token), this, [this](const QJsonObject &answer) {
                    const QJsonValue results = answer.value(QLatin1String("results"));
                    const QJsonArray pages = results.toArray();
                    if (!results.isArray() || std::any_of(pages.begin(), pages.end(), [](const QJsonValue &page) {
                            return !page.isObject();
                        }))
                        return notion::failed<Summaries>(CRMError::invalidResponse());
                    return notion::map(userNamesById(), this,
                                       [pages](const QHash<QString, QString> &names) -> NotionResult<Summaries> {
                                           Summaries summaries;
                                           for (const QJsonValue &page : pages) {
                                               if (auto summary =
                                                       MatterPageProperties::summaryFromPage(page.toObject(), names))
                                                   summaries.append(*summary);
                                           }
                                           return summaries;
                                       });
                });
            });
    });
}

NotionFuture<Matter> NotionMatterStore::fetchMatter(const QString &id)
{
    return notion::then(m_transport.readToken(), this, [this, id](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), id);
        if (!request)
            return notion::failed<Matter>(request.error());
        Logger::shared().debug(QStringLiteral("Fetching matter: ") + id);
        const MatterPageNaming naming = m_naming;
        return notion::map(m_transport.perform(*request, token), this, [naming](const QJsonObject &page) {
            return MatterPageProperties::matterFromPage(page, naming);
        });
    });
}

NotionFuture<Matter> NotionMatterStore::createMatter(const Matter &matter, const QString &clientId,
                                                     const QStringList &additionalClientIds)
{
    return notion::then(
        m_transport.readToken(), this, [this, matter, clientId, additionalClientIds](const QString &token) {
            const std::optional<QString> databaseId = m_configuration.notionMattersDatabaseId();
            if (!databaseId)
                return notion::failed<Matter>(CRMError::notConfigured());
            const QList<PersonRef> people = autoTagPersonRefs();
            const QStringList clients = QStringList{clientId} + additionalClientIds;
            const QJsonObject properties = MatterPageProperties::makeMatterProperties(
                matter, clients, people, m_transport.clock().now(), m_naming);
            return notion::then(
                m_schema.matterPropertyIds(), this,
                [this, matter, token, databaseId, people, properties](const NotionPropertyMap &ids) {
                    const NotionResult<QJsonObject> mapped =
                        NotionSchemaService::remapForWrite(properties, ids, matterPropertyTypes());
                    if (!mapped)
                        return notion::failed<Matter>(mapped.error());
                    const QJsonObject body{
                        {QStringLiteral("parent"), QJsonObject{{QStringLiteral("database_id"), *databaseId}}},
                        {QStringLiteral("properties"), *mapped}};
                    Logger::shared().info(QStringLiteral("Creating matter in Notion: ") + matter.matterNumber);
                    const MatterPageNaming naming = m_naming;
                    auto created = notion::map(
                        m_transport.perform(
                            NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/pages"), body), token),
                        this, [naming](const QJsonObject &page) {
                            return MatterPageProperties::matterFromPage(page, naming);
                        });
                    return notion::then(created, this, [this, people](const Matter &made) {
                        return continueOnContext(this, postNewMatterComment(made.id, people),
                                                 [made](bool) { return NotionResult<Matter>(made); });
                    });
                });
        });
}

NotionFuture<bool> NotionMatterStore::updateMatter(const QString &id, const QJsonObject &properties)
{
    return notion::then(m_transport.readToken(), this, [this, id, properties](const QString &token) {
        const auto checked = NotionRequest::forObject(NotionRequest::Method::Patch, QStringLiteral("pages"), id);
        if (!checked)
            return notion::failed<bool>(checked.error());
        return notion::then(m_schema.matterPropertyIds(), this,
                            [this, id, token, properties, pageRequest = *checked](const NotionPropertyMap &ids) {
                                const NotionResult<QJsonObject> mapped =
                                    NotionSchemaService::remapForWrite(properties, ids, matterPropertyTypes());
                                if (!mapped)
                                    return notion::failed<bool>(mapped.error());
                                NotionRequest request = pageRequest;
                                request.body = QJsonObject{{QStringLiteral("properties"), *mapped}};
                                Logger::shared().debug(QStringLiteral("Updating matter in Notion: ") + id);
                                return m_transport.performWithoutAnswer(request, token);
                            });
    });
}

NotionFuture<bool> NotionMatterStore::deleteMatter(const QString &id)
{
    return notion::then(m_transport.readToken(), this, [this, id](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Patch, QStringLiteral("pages"), id, {},
                                                      QJsonObject{{QStringLiteral("archived"), true}});
        if (!request)
            return notion::failed<bool>(request.error());
        Logger::shared().info(QStringLiteral("Archiving matter in Notion: ") + id);
        return m_transport.performWithoutAnswer(*request, token);
    });
}
