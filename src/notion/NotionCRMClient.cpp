/*
 * Offers the Notion calls of the program as futures. Lead operations go to the lead store, while
 * calls about databases and users are put together here: read the token, perform a request through
 * the transport, then check the JSON answer and turn it into records. An answer that lacks a
 * required part becomes an invalidResponse error. The rate-limit wrapper is given an operation as
 * a function, so a repeated attempt starts it from the beginning, token included. The access check
 * is not wrapped, and adding a note relies on the wrapped read and update it is made of.
 */
#include "notion/NotionCRMClient.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/SharedFormatters.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {
// Three types are known. Other text, such as the empty one from a missing field, gives nothing,
// and getDatabaseParent turns that into an error.
std::optional<NotionParent::Kind> parentKind(const QString &type)
{
    if (type == QLatin1String("page_id"))
        return NotionParent::Kind::pageId;
    if (type == QLatin1String("workspace"))
        return NotionParent::Kind::workspace;
    if (type == QLatin1String("block_id"))
        return NotionParent::Kind::blockId;
    return std::nullopt;
}

// Keeps absent and empty apart: a missing field, a JSON null or a number gives nothing, while ""
// stays an empty text.
std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// All or nothing: one entry that is not an object fails the whole answer, so callers may use
// toObject() on the items without a check. An empty array is a valid answer.
NotionResult<QJsonArray> resultObjects(const QJsonObject &answer)
{
    const QJsonValue results = answer.value(QLatin1String("results"));
    if (!results.isArray())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    for (const QJsonValue &item : results.toArray()) {
        if (!item.isObject())
            return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    }
    return results.toArray();
}
} // namespace

// Both the client store and the matter store are handed the schema service, so it has to be
// constructed before them. Members are constructed in the order of their declaration in the class,
// not of this list, so that order must be kept there.
NotionCRMClient::NotionCRMClient(NotionTransport &transport, NotionSchemaCache &cache,
                                 ConfigurationService &configuration, QObject *parent)
    : QObject(parent), m_transport(transport), m_leadStore(transport, configuration),
      m_schemaService(transport, cache, configuration), m_clientStore(transport, m_schemaService, configuration),
      m_matterStore(transport, m_schemaService, cache, configuration)
{ }

NotionCRMClient::~NotionCRMClient() = default;

NotionFuture<QString> NotionCRMClient::createLead(const NewLeadValues &lead)
{
    // The lead is captured by value: the function may run again after the caller's argument is
    // gone. The calls below capture their arguments for the same reason.
    return withRateLimitRetry<QString>([this, lead] { return m_leadStore.createLead(lead); });
}

NotionFuture<Lead> NotionCRMClient::fetchLead(const QString &pageId)
{
    return withRateLimitRetry<Lead>([this, pageId] { return m_leadStore.fetchLead(pageId); });
}

NotionFuture<bool> NotionCRMClient::updateLead(const Lead &lead)
{
    return withRateLimitRetry<bool>([this, lead] { return m_leadStore.updateLead(lead); });
}

NotionFuture<QList<Lead>> NotionCRMClient::fetchOpenLeads()
{
    return withRateLimitRetry<QList<Lead>>([this] { return m_leadStore.fetchOpenLeads(); });
}

NotionFuture<LeadListing> NotionCRMClient::fetchAllLeads()
{
    return withRateLimitRetry<LeadListing>([this] { return m_leadStore.fetchAllLeads(); });
}

NotionFuture<bool> NotionCRMClient::appendLeadNote(const QString &note, const QString &pageId)
{
    // Reads the lead, changes its notes and writes it back. Both steps carry their own rate-limit
    // retry, so a limit hit by the update does not repeat the read, and the pair needs no wrapper.
    // If the read fails, nothing is written.
    return notion::then(fetchLead(pageId), this, [this, note](const Lead &read) {
        Lead lead = read;
        const QString entry =
            SharedFormatters::dayMonthYear().string(m_transport.clock().now()) + QStringLiteral(": ") + note;
        // The newest note comes first. Notes "A" and a new note "B" give the day, a colon and "B",
        // then a line break and "A"; the first note stands without a trailing line break.
        lead.notes = lead.notes.isEmpty() ? entry : entry + QLatin1Char('\n') + lead.notes;
        return updateLead(lead);
    });
}

NotionFuture<NotionParent> NotionCRMClient::getDatabaseParent(const QString &databaseId)
{
    return withRateLimitRetry<NotionParent>([this, databaseId] {
        // Building the request can fail on the id. That ends the call before a token is read or
        // anything is sent.
        const auto request =
            NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("databases"), databaseId);
        if (!request)
            return notion::failed<NotionParent>(request.error());
        return notion::then(m_transport.readToken(), this, [this, request, databaseId](const QString &token) {
            Logger::shared().debug(QStringLiteral("Fetching database parent: ") + databaseId);
            // then chains a step that returns another future, while map turns the answer into a
            // result on the spot. Both pass an earlier error on, so the functions here see
            // successful values only.
            return notion::map(m_transport.perform(*request, token, NotionTransport::kSendOnce), this,
                               [](const QJsonObject &answer) -> NotionResult<NotionParent> {
                                   // toObject() and toString() turn missing fields into empty
                                   // values, so an absent parent, an absent type and an unknown
                                   // type all end in the one check below.
                                   const QJsonObject parent = answer.value(QLatin1String("parent")).toObject();
                                   const auto kind = parentKind(parent.value(QLatin1String("type")).toString());
                                   if (parent.isEmpty() || !kind)
                                       return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
                                   // The page id stays optional: a workspace or block parent has
                                   // none, so a caller must test it as well as the kind.
                                   return NotionParent{*kind, textOf(parent.value(QLatin1String("page_id")))};
                               });
        });
    });
}

NotionFuture<QList<NotionDatabaseRef>> NotionCRMClient::searchDatabases(const QString &query)
{
    return withRateLimitRetry<QList<NotionDatabaseRef>>([this, query] {
        return notion::then(m_transport.readToken(), this, [this, query](const QString &token) {
            // The filter keeps pages out of the hits, which a Notion search would otherwise mix
            // with databases. One answer of at most 100 hits is read.
            const QJsonObject body{
                {QStringLiteral("query"), query},
                {QStringLiteral("filter"),
                 QJsonObject{{QStringLiteral("value"), QStringLiteral("database")},
                             {QStringLiteral("property"), QStringLiteral("object")}}},
                {QStringLiteral("page_size"), 100},
            };
            Logger::shared().debug(QStringLiteral("Searching Notion databases: '") + query + QLatin1Char('\''));
            return notion::map(
                m_transport.perform(NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/search"), body),
                                    token, NotionTransport::kSendOnce),
                this, [](const QJsonObject &answer) -> NotionResult<QList<NotionDatabaseRef>> {
                    const auto results = resultObjects(answer);
                    if (!results)
                        return tl::unexpected(results.error());
                    QList<NotionDatabaseRef> databases;
                    for (const QJsonValue &item : *results) {
                        const QJsonObject object = item.toObject();
                        const auto id = textOf(object.value(QLatin1String("id")));
                        // An entry without an id could not be opened or adopted later, so it is
                        // skipped and the other hits are kept.
                        if (!id)
                            continue;
                        QString title;
                        // Notion splits a title into segments where the formatting changes. "Open
                        // " and "Leads" in two segments join to "Open Leads".
                        for (const QJsonValue &segment : object.value(QLatin1String("title")).toArray())
                            title += segment.toObject().value(QLatin1String("plain_text")).toString();
                        const QJsonObject parent = object.value(QLatin1String("parent")).toObject();
                        const QString type = parent.value(QLatin1String("type")).toString();
                        // More lenient than getDatabaseParent: a type that is neither page nor
                        // block counts as workspace, so one unusual hit does not fail the whole
                        // search.
                        const NotionParent::Kind kind = type == QLatin1String("page_id") ? NotionParent::Kind::pageId
                            : type == QLatin1String("block_id")                          ? NotionParent::Kind::blockId
                                                                : NotionParent::Kind::workspace;
                        databases.append(NotionDatabaseRef{
                            *id, title, NotionParent{kind, textOf(parent.value(QLatin1String("page_id")))}});
                    }
                    return databases;
                });
        });
    });
}

NotionFuture<QString> NotionCRMClient::createDatabase(const QString &parentPageId, const QString &title,
                                                      const QJsonObject &properties)
{
    return withRateLimitRetry<QString>([this, parentPageId, title, properties] {
        // The token is read inside the retried function, so a later attempt does not hold on to an
        // earlier token.
        return notion::then(
            m_transport.readToken(), this, [this, parentPageId, title, properties](const QString &token) {
                // Notion takes a title as a list of text segments, so even a plain one is wrapped
                // in an array. The properties are sent as given and must already be in the form of
                // a Notion schema.
                const QJsonObject body{
                    {QStringLiteral("parent"),
                     QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")},
                                 {QStringLiteral("page_id"), parentPageId}}},
                    {QStringLiteral("title"),
                     QJsonArray{
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                     {QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), title}}}}}},
                    {QStringLiteral("properties"), properties},
                };
                Logger::shared().info(QStringLiteral("Creating Notion database '") + title
                                      + QStringLiteral("' under page ") + parentPageId);
                return notion::map(m_transport.perform(NotionRequest::make(NotionRequest::Method::Post,
                                                                           QStringLiteral("/databases"), body),
                                                       token, NotionTransport::kSendOnce),
                                   this, [](const QJsonObject &answer) -> NotionResult<QString> {
                                       const auto id = textOf(answer.value(QLatin1String("id")));
                                       // The new id is all the caller gets to reach the database
                                       // by, so an answer without one counts as an error.
                                       if (!id)
                                           return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
                                       return *id;
                                   });
            });
    });
}

// Boils the outcome down to yes or no for one database. An id that makes no valid request gives
// false, as does any failure of the request other than missing authentication. That one stays an
// error because it says nothing about the database itself; a failure to read the token is passed
// on as well.
NotionFuture<bool> NotionCRMClient::canAccessDatabase(const QString &id)
{
    return notion::then(m_transport.readToken(), this, [this, id](const QString &token) {
        const auto request = NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("databases"), id);
        if (!request)
            return notion::ready<bool>(false);
        // continueOnContext hands over the whole result, error included. notion::map would pass
        // the error by, and it could not be turned into false here.
        return continueOnContext(this, m_transport.perform(*request, token, NotionTransport::kSendOnce),
                                 [](const NotionResult<QJsonObject> &answer) -> NotionResult<bool> {
                                     // An answer counts as access only if it carries a text id.
                                     if (answer)
                                         return answer->value(QLatin1String("id")).isString();
                                     if (answer.error().is(CRMError::Kind::notAuthenticated))
                                         return tl::unexpected(answer.error());
                                     return false;
                                 });
    });
}

NotionFuture<QList<NotionUser>> NotionCRMClient::fetchWorkspaceUsers()
{
    // The whole listing is the unit that is retried: a rate limit on the third page starts again
    // at the first.
    return withRateLimitRetry<QList<NotionUser>>([this] { return listUsers(); });
}

NotionFuture<QList<NotionUser>> NotionCRMClient::listUsers()
{
    return notion::then(m_transport.readToken(), this, [this](const QString &token) {
        // A fresh list for each listing, so a repeated attempt does not add users to those of the
        // attempt before it.
        return listUsersPage(token, std::make_shared<QList<NotionUser>>(), std::nullopt, 0);
    });
}

// Fetches one page, appends its users and calls itself for the next. The list is shared by pointer
// because each answer arrives after the call that asked for it has returned. `pages` counts the
// pages read before this one.
NotionFuture<QList<NotionUser>> NotionCRMClient::listUsersPage(const QString &token,
                                                               const std::shared_ptr<QList<NotionUser>> &users,
                                                               const std::optional<QString> &cursor, int pages)
{
    NotionRequest request = NotionRequest::make(NotionRequest::Method::Get, QStringLiteral("/users"));
    request.query.addQueryItem(QStringLiteral("page_size"), QStringLiteral("100"));
    // The first page is asked for without a cursor; later ones pass back the cursor of the answer
    // before.
    if (cursor)
        request.query.addQueryItem(QStringLiteral("start_cursor"), *cursor);
    return notion::then(
        m_transport.perform(request, token, NotionTransport::kSendOnce), this,
        [this, token, users, pages](const QJsonObject &answer) {
            const auto results = resultObjects(answer);
            if (!results)
                return notion::failed<QList<NotionUser>>(results.error());
            for (const QJsonValue &item : *results) {
                const QJsonObject object = item.toObject();
                const auto id = textOf(object.value(QLatin1String("id")));
                const QString type = object.value(QLatin1String("type")).toString();
                // A user without an id, or of a type other than person or bot, is skipped without
                // failing the page. The choice of type below can therefore treat everything that
                // is not a person as a bot.
                if (!id || (type != QLatin1String("person") && type != QLatin1String("bot")))
                    continue;
                NotionUser user;
                user.id = *id;
                user.type = type == QLatin1String("person") ? NotionUser::UserType::person : NotionUser::UserType::bot;
                user.name = textOf(object.value(QLatin1String("name")));
                if (const auto avatar = textOf(object.value(QLatin1String("avatar_url")))) {
                    const QUrl url(*avatar);
                    // An address that does not parse leaves the avatar unset; the user is still
                    // listed.
                    if (url.isValid() && !url.isEmpty())
                        user.avatarURL = url;
                }
                // The email sits in a nested object that belongs to persons. If the object or the
                // field is missing, the email stays unset.
                if (user.type == NotionUser::UserType::person)
                    user.personEmail =
                        textOf(object.value(QLatin1String("person")).toObject().value(QLatin1String("email")));
                users->append(user);
            }
            const QJsonValue next = answer.value(QLatin1String("next_cursor"));
            // Goes on only if Notion reports more, gives a cursor and the cap allows another page.
            // With a cap of 3, calls with pages 0, 1 and 2 are made, and at 2 the test 3 < 3 ends
            // the chain. Reaching the cap is not an error: the users gathered so far are returned.
            if (answer.value(QLatin1String("has_more")).toBool() && next.isString() && pages + 1 < kUserPageCap)
                return listUsersPage(token, users, next.toString(), pages + 1);
            return notion::ready<QList<NotionUser>>(*users);
        });
}
