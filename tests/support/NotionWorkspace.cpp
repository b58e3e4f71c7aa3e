/*
 * Answers Notion API requests from a workspace held in memory. fromSeed() fills the databases,
 * users, pages and comments from plain JSON, and answer() then checks the token, routes the
 * request by method and path, and hands it to one handler under a single lock. Seeded and
 * client-written properties both pass through writtenProperties(), which stores them in the full
 * form that pageObject() sends back and that matches() and the sort keys read. Handlers that give
 * several results return them through list(), which cuts pages by cursor, and refusals are built
 * by error().
 */
#include "NotionWorkspace.h"

#include <QCryptographicHash>
#include <QJsonValue>
#include <QUuid>

#include <algorithm>

namespace {

// Property types whose value is an array of text runs. The two are also interchangeable in
// filters: a "rich_text" filter may be put on a title and the other way round.
const QStringList kTextTypes{QStringLiteral("title"), QStringLiteral("rich_text")};
const QStringList kPlainTypes{QStringLiteral("email"), QStringLiteral("phone_number"), QStringLiteral("url")};
// Property types that hold one option object. They differ on write: an unknown select name is
// accepted as a new option, an unknown status name is refused.
const QStringList kOptionTypes{QStringLiteral("select"), QStringLiteral("status")};
// Both the page size used when a request gives none and the upper limit that list() clamps to.
constexpr int kMaximumPageSize = 100;

// UTC with milliseconds has the same width and zone for each time, so query() can sort these
// strings as text and get them in time order.
QString timestamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// One plain run in full: default annotations and no link. The text stands both under
// "text.content" and under "plain_text", as plainText() looks for the second first.
QJsonObject textRun(const QString &text)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("text")},
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("content"), text}, {QStringLiteral("link"), QJsonValue()}}},
        {QStringLiteral("annotations"),
         QJsonObject{{QStringLiteral("bold"), false},
                     {QStringLiteral("italic"), false},
                     {QStringLiteral("strikethrough"), false},
                     {QStringLiteral("underline"), false},
                     {QStringLiteral("code"), false},
                     {QStringLiteral("color"), QStringLiteral("default")}}},
        {QStringLiteral("plain_text"), text},
        {QStringLiteral("href"), QJsonValue()},
    };
}

QJsonArray textRuns(const QString &text)
{
    // Empty text is an empty array, not one run with empty content.
    return text.isEmpty() ? QJsonArray() : QJsonArray{textRun(text)};
}

// Runs as a client writes them ({"text": {"content"}}) in the full form Notion answers with.
QJsonArray completedRuns(const QJsonArray &runs)
{
    // Only the content of a run survives. Annotations and links the client sent are replaced by
    // the defaults of textRun().
    QJsonArray result;
    for (const QJsonValue &run : runs)
        result.append(
            textRun(run.toObject().value(QLatin1String("text")).toObject().value(QLatin1String("content")).toString()));
    return result;
}

QString plainText(const QJsonArray &runs)
{
    // Joins the runs without a separator. Runs in the full form have "plain_text"; those in the
    // short form a client writes fall back to "text.content".
    QString text;
    for (const QJsonValue &run : runs) {
        const QJsonObject object = run.toObject();
        text += object.contains(QLatin1String("plain_text"))
            ? object.value(QLatin1String("plain_text")).toString()
            : object.value(QLatin1String("text")).toObject().value(QLatin1String("content")).toString();
    }
    return text;
}

// Notion's short property identifiers; the title's is "title".
QString propertyId(const QString &name, const QString &type)
{
    if (type == QLatin1String("title"))
        return QStringLiteral("title");
    // The first four characters of the name's MD5 digest in URL-safe base64, so the same name
    // gives the same id in each run. Option ids are made here too, with an empty type, which keeps
    // them out of the title case above.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5)
                                   .toBase64(QByteArray::Base64UrlEncoding)
                                   .left(4));
}

QString newId()
{
    // Without braces the id is in the hyphenated form that answer() turns path ids into, so the
    // two compare equal.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QStringList idsIn(const QJsonArray &items)
{
    // Takes bare id strings as well as objects with an "id"; other members of such an object are
    // ignored.
    QStringList ids;
    for (const QJsonValue &item : items)
        ids.append(item.isString() ? item.toString() : item.toObject().value(QLatin1String("id")).toString());
    return ids;
}

QStringList optionNames(const QJsonArray &options)
{
    // Keeps the order and length of the options, since writtenProperties() uses a position in this
    // list as an index into the options themselves.
    QStringList names;
    for (const QJsonValue &option : options)
        names.append(option.toObject().value(QLatin1String("name")).toString());
    return names;
}

} // namespace

// Builds the workspace in an order the later steps depend on: bot and users first, because
// "people" values are checked against them, then databases, then the pages that name them, then
// comments. The first problem ends the build with a null pointer and a message in `error`, if one
// was passed. No lock is taken, as nobody else holds the workspace yet.
std::shared_ptr<NotionWorkspace> NotionWorkspace::fromSeed(const QJsonObject &seed, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::shared_ptr<NotionWorkspace>();
    };
    std::shared_ptr<NotionWorkspace> workspace(new NotionWorkspace());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A seed without a token leaves this empty, and answer() then accepts a request whatever its
    // authorization.
    workspace->m_token = seed.value(QLatin1String("token")).toString();
    workspace->m_bot = seed.value(QLatin1String("bot")).toObject();
    // The bot is required because its id goes into each page object as creator and editor and into
    // each comment a client makes.
    if (workspace->m_bot.value(QLatin1String("id")).toString().isEmpty())
        return fail(QStringLiteral("the seed names no bot user"));
    for (const QJsonValue &user : seed.value(QLatin1String("users")).toArray())
        workspace->m_users.insert(user.toObject().value(QLatin1String("id")).toString(), user.toObject());

    for (const QJsonValue &value : seed.value(QLatin1String("databases")).toArray()) {
        const QJsonObject object = value.toObject();
        Database database;
        database.id = object.value(QLatin1String("id")).toString();
        database.title = object.value(QLatin1String("title")).toString();
        database.created = now.addDays(-365);
        const QJsonObject properties = object.value(QLatin1String("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            Property property;
            property.name = it.key();
            property.type = it.value().toObject().value(QLatin1String("type")).toString();
            property.id = propertyId(property.name, property.type);
            QJsonArray options;
            // Options are seeded as bare names; id and colour are added here so that a database
            // shows them as full option objects.
            for (const QJsonValue &name : it.value().toObject().value(QLatin1String("options")).toArray())
                options.append(QJsonObject{{QStringLiteral("id"), propertyId(name.toString(), QString())},
                                           {QStringLiteral("name"), name.toString()},
                                           {QStringLiteral("color"), QStringLiteral("default")}});
            // Other types keep an empty configuration, which databaseObject() sends as {}.
            if (kOptionTypes.contains(property.type) || property.type == QLatin1String("multi_select"))
                property.configuration.insert(QStringLiteral("options"), options);
            // The type serves as a JSON key in both stored values and answers, so a property
            // cannot do without one.
            if (property.type.isEmpty())
                return fail(QStringLiteral("the property %1 of %2 has no type").arg(property.name, database.title));
            database.properties.append(property);
        }
        if (database.id.isEmpty())
            return fail(QStringLiteral("a database of the seed has no id"));
        workspace->m_databases.append(database);
    }

    for (const QJsonValue &value : seed.value(QLatin1String("pages")).toArray()) {
        const QJsonObject object = value.toObject();
        Page page;
        page.id = object.value(QLatin1String("id")).toString();
        page.databaseId = object.value(QLatin1String("database")).toString();
        // "age" counts days back from now: 3 is created three days ago, and a missing age is 0.
        // Pages of the same age share the same time, so an unsorted query leaves them in seed
        // order.
        page.created = now.addDays(-object.value(QLatin1String("age")).toInt());
        page.edited = page.created;
        const auto database = std::find_if(workspace->m_databases.begin(), workspace->m_databases.end(),
                                           [&](const Database &candidate) { return candidate.id == page.databaseId; });
        // The iterator is used below to look up and check the properties, so a page without a
        // known database has to end here.
        if (page.id.isEmpty() || database == workspace->m_databases.end())
            return fail(QStringLiteral("the page %1 is in no database of the seed").arg(page.id));
        // The plain seed values in Notion's form, through the same path as a client's write.
        const QJsonObject plain = object.value(QLatin1String("properties")).toObject();
        QJsonObject written;
        for (auto it = plain.begin(); it != plain.end(); ++it) {
            const Property *property = workspace->property(*database, it.key());
            if (!property)
                return fail(QStringLiteral("the page %1 sets %2, which its database lacks").arg(page.id, it.key()));
            QJsonValue typed;
            // Each branch wraps the plain value the way a client would send it for that type:
            // "Ann" on a rich_text property becomes one text run, "Open" on a select becomes
            // {"name": "Open"}.
            if (kTextTypes.contains(property->type))
                typed = textRuns(it.value().toString());
            else if (kOptionTypes.contains(property->type))
                typed = QJsonObject{{QStringLiteral("name"), it.value().toString()}};
            else if (property->type == QLatin1String("multi_select")) {
                QJsonArray names;
                for (const QJsonValue &name : it.value().toArray())
                    names.append(QJsonObject{{QStringLiteral("name"), name.toString()}});
                typed = names;
            } else if (property->type == QLatin1String("relation") || property->type == QLatin1String("people")) {
                // Ids are wrapped in objects here; whether a person exists is checked by
                // writtenProperties(), while relation ids are not looked up, so a page may relate
                // to one that comes later in the seed.
                QJsonArray ids;
                for (const QJsonValue &id : it.value().toArray())
                    ids.append(QJsonObject{{QStringLiteral("id"), id.toString()}});
                typed = ids;
            } else if (property->type == QLatin1String("date")) {
                // A day counted from today ({"days": 2}) or one written out.
                const QString start = it.value().isObject()
                    ? now.toLocalTime()
                          .date()
                          .addDays(it.value().toObject().value(QLatin1String("days")).toInt())
                          .toString(Qt::ISODate)
                    : it.value().toString();
                // The count goes by the local calendar although `now` is in UTC. With a local date
                // of 10 May, {"days": 2} gives 12 May, {"days": -1} gives 9 May and {} gives 10
                // May.
                typed = QJsonObject{{QStringLiteral("start"), start}};
            } else {
                // What remains, such as numbers, checkboxes, emails and URLs, has the same form in
                // the seed as in a request.
                typed = it.value();
            }
            // The value goes under its type's name, for example {"Stage": {"select": {"name":
            // "Open"}}}.
            written.insert(it.key(), QJsonObject{{property->type, typed}});
        }
        // A seed is held to the same rules as a client, so a status option the database lacks or
        // an unknown person refuses it, and the message says which page it was.
        if (const std::optional<Answer> refused = workspace->writtenProperties(*database, written, page.properties))
            return fail(QStringLiteral("the page %1 does not read: %2")
                            .arg(page.id, refused->body.value(QLatin1String("message")).toString()));
        workspace->m_pages.append(page);
    }

    for (const QJsonValue &value : seed.value(QLatin1String("comments")).toArray()) {
        const QJsonObject object = value.toObject();
        // The comment's id is also its discussion id: each seeded comment is a thread of its own.
        const QString id = newId();
        workspace->m_comments.append(QJsonObject{
            {QStringLiteral("object"), QStringLiteral("comment")},
            {QStringLiteral("id"), id},
            {QStringLiteral("parent"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")},
                         {QStringLiteral("page_id"), object.value(QLatin1String("page")).toString()}}},
            {QStringLiteral("discussion_id"), id},
            {QStringLiteral("created_time"), timestamp(now.addDays(-1))},
            {QStringLiteral("last_edited_time"), timestamp(now.addDays(-1))},
            {QStringLiteral("created_by"),
             QJsonObject{{QStringLiteral("object"), QStringLiteral("user")},
                         {QStringLiteral("id"), object.value(QLatin1String("author")).toString()}}},
            {QStringLiteral("rich_text"), textRuns(object.value(QLatin1String("text")).toString())},
        });
    }
    return workspace;
}

QList<QString> NotionWorkspace::databaseIds() const
{
    // Takes the same lock as answer(), so the list may be read while requests are being served.
    std::lock_guard lock(m_mutex);
    QList<QString> ids;
    for (const Database &database : m_databases)
        ids.append(database.id);
    return ids;
}

NotionWorkspace::Answer NotionWorkspace::answer(const QString &method, const QString &path, const QUrlQuery &query,
                                                const QJsonObject &body, const QString &authorization)
{
    // Held until the answer is complete. The handlers called below take no lock themselves and
    // rely on this one for their iterators and pointers into the lists. The token is tested before
    // the path, so a wrong token gets a 401 even for a path that does not exist.
    std::lock_guard lock(m_mutex);
    if (!m_token.isEmpty() && authorization != QStringLiteral("Bearer ") + m_token)
        return error(401, QStringLiteral("unauthorized"), QStringLiteral("API token is invalid."));
    // Empty parts are dropped, so leading and trailing slashes make no difference. value() gives
    // an empty string past the end, so a short path is safe to read here and falls through to the
    // 400 at the end.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString head = parts.value(0);
    // Notion takes an id with or without its hyphens; the workspace keeps the hyphenated form.
    QString id = parts.value(1);
    // Cuts 32 characters into groups of 8, 4, 4, 4 and 12. Shorter words such as "me" pass
    // unchanged.
    if (id.size() == 32 && !id.contains(QLatin1Char('-')))
        id = id.left(8) + QLatin1Char('-') + id.mid(8, 4) + QLatin1Char('-') + id.mid(12, 4) + QLatin1Char('-')
            + id.mid(16, 4) + QLatin1Char('-') + id.mid(20);
    const bool get = method == QLatin1String("GET");
    const bool post = method == QLatin1String("POST");
    if (head == QLatin1String("databases") && parts.size() == 2 && get)
        return database(id);
    if (head == QLatin1String("databases") && parts.size() == 3 && parts.at(2) == QLatin1String("query") && post)
        return this->query(id, body);
    if (head == QLatin1String("search") && parts.size() == 1 && post)
        return search(body);
    if (head == QLatin1String("pages") && parts.size() == 1 && post)
        return createPage(body);
    if (head == QLatin1String("pages") && parts.size() == 2 && (get || method == QLatin1String("PATCH"))) {
        // Found here for reading and updating alike, so updatePage() can count on the page being
        // there.
        const auto page = std::find_if(m_pages.begin(), m_pages.end(), [&](const Page &p) { return p.id == id; });
        if (page == m_pages.end())
            return error(404, QStringLiteral("object_not_found"),
                         QStringLiteral("Could not find page with ID: %1.").arg(id));
        return get ? Answer{200, pageObject(*page)} : updatePage(id, body);
    }
    if (head == QLatin1String("users") && get) {
        if (parts.size() == 1)
            return users(query);
        // The bot is kept apart from m_users, so it needs its own test, by "me" or by its id.
        if (id == QLatin1String("me") || id == m_bot.value(QLatin1String("id")).toString())
            return {200, userObject(m_bot.value(QLatin1String("id")).toString())};
        if (parts.size() == 2 && m_users.contains(id))
            return {200, userObject(id)};
        return error(404, QStringLiteral("object_not_found"),
                     QStringLiteral("Could not find user with ID: %1.").arg(id));
    }
    if (head == QLatin1String("comments") && parts.size() == 1)
        return post ? createComment(body) : comments(query);
    return error(400, QStringLiteral("invalid_request_url"), QStringLiteral("Invalid request URL."));
}

NotionWorkspace::Answer NotionWorkspace::database(const QString &id) const
{
    for (const Database &database : m_databases) {
        if (database.id == id)
            return {200, databaseObject(database)};
    }
    // This is also the not-found answer of query() and createPage(), which come here once their
    // own search for the id has failed.
    return error(404, QStringLiteral("object_not_found"),
                 QStringLiteral("Could not find database with ID: %1. Make sure the relevant pages and databases are "
                                "shared with your integration.")
                     .arg(id));
}

NotionWorkspace::Answer NotionWorkspace::query(const QString &databaseId, const QJsonObject &body) const
{
    const auto database =
        std::find_if(m_databases.begin(), m_databases.end(), [&](const Database &d) { return d.id == databaseId; });
    if (database == m_databases.end())
        return this->database(databaseId);
    const QJsonObject filter = body.value(QLatin1String("filter")).toObject();
    // Checked before any page is tested, because matches() only answers false for a property it
    // cannot find. Without this step a misspelt name would look like an empty result instead of a
    // 400.
    if (const std::optional<QString> problem = filterProblem(*database, filter))
        return error(400, QStringLiteral("validation_error"), *problem);
    // Points into m_pages, which does not change while the query runs, so pages are sorted without
    // being copied.
    QList<const Page *> found;
    for (const Page &page : m_pages) {
        if (page.databaseId != databaseId || page.archived)
            continue;
        if (!filter.isEmpty() && !matches(page, filter))
            continue;
        found.append(&page);
    }
    // Sorts: each by a property's value or by a timestamp; newest first when none is given.
    const QJsonArray sorts = body.value(QLatin1String("sorts")).toArray();
    // Turns the value a sort names into text, so that one string comparison serves each type. A
    // property the database lacks gives an empty key for each page and leaves the order to the
    // next sort.
    const auto key = [&](const Page *page, const QJsonObject &sort) -> QString {
        const QString stamp = sort.value(QLatin1String("timestamp")).toString();
        if (stamp == QLatin1String("created_time"))
            return timestamp(page->created);
        if (stamp == QLatin1String("last_edited_time"))
            return timestamp(page->edited);
        const Property *property = this->property(*database, sort.value(QLatin1String("property")).toString());
        if (!property)
            return {};
        const QJsonValue value = page->properties.value(property->name).toObject().value(property->type);
        // Padded with zeros to 20 characters with four decimals, because plain text would put "10"
        // before "9.5". Padded, the two first differ at the tens digit, 0 against 1, and 9.5 comes
        // first.
        if (value.isDouble())
            return QStringLiteral("%1").arg(value.toDouble(), 20, 'f', 4, QLatin1Char('0'));
        if (value.isArray())
            return plainText(value.toArray());
        // A date is told from an option by its "start"; ISO dates written in one form sort by time
        // as text.
        if (value.isObject())
            return value.toObject()
                .value(value.toObject().contains(QLatin1String("start")) ? QLatin1String("start")
                                                                         : QLatin1String("name"))
                .toString();
        return value.toVariant().toString();
    };
    // The stable sort keeps pages with equal keys in the order they were added, so the pages cut
    // from the same query do not shuffle between requests.
    std::stable_sort(found.begin(), found.end(), [&](const Page *a, const Page *b) {
        if (sorts.isEmpty())
            return a->created > b->created;
        // The first sort whose keys differ decides; later ones only break ties. A direction other
        // than "descending", or none, sorts ascending.
        for (const QJsonValue &sort : sorts) {
            const QString left = key(a, sort.toObject());
            const QString right = key(b, sort.toObject());
            if (left == right)
                continue;
            const bool descending =
                sort.toObject().value(QLatin1String("direction")).toString() == QLatin1String("descending");
            return descending ? left > right : left < right;
        }
        // Equal in each sort means neither comes first, which std::stable_sort needs for a
        // consistent order.
        return false;
    });
    QJsonArray results;
    for (const Page *page : found)
        results.append(pageObject(*page));
    return list(results, body.value(QLatin1String("start_cursor")).toString(),
                body.value(QLatin1String("page_size")).toInt(kMaximumPageSize), QStringLiteral("page_or_database"));
}

NotionWorkspace::Answer NotionWorkspace::search(const QJsonObject &body) const
{
    // A missing or empty query is contained in any title, so it finds each database and each
    // unarchived page that has a title written.
    const QString text = body.value(QLatin1String("query")).toString();
    const QString object = body.value(QLatin1String("filter")).toObject().value(QLatin1String("value")).toString();
    QJsonArray results;
    if (object.isEmpty() || object == QLatin1String("database")) {
        for (const Database &database : m_databases) {
            if (database.title.contains(text, Qt::CaseInsensitive))
                results.append(databaseObject(database));
        }
    }
    if (object.isEmpty() || object == QLatin1String("page")) {
        for (const Page &page : m_pages) {
            // The title is recognised by its type, since each database may name that property
            // differently. Databases stand before pages in the results, whatever their age.
            for (const QJsonValue &value : page.properties) {
                if (value.toObject().value(QLatin1String("type")).toString() == QLatin1String("title")
                    && plainText(value.toObject().value(QLatin1String("title")).toArray())
                           .contains(text, Qt::CaseInsensitive)
                    && !page.archived)
                    results.append(pageObject(page));
            }
        }
    }
    return list(results, body.value(QLatin1String("start_cursor")).toString(),
                body.value(QLatin1String("page_size")).toInt(kMaximumPageSize), QStringLiteral("page_or_database"));
}

NotionWorkspace::Answer NotionWorkspace::createPage(const QJsonObject &body)
{
    const QString databaseId =
        body.value(QLatin1String("parent")).toObject().value(QLatin1String("database_id")).toString();
    const auto database =
        std::find_if(m_databases.begin(), m_databases.end(), [&](const Database &d) { return d.id == databaseId; });
    if (database == m_databases.end())
        return this->database(databaseId);
    Page page;
    page.id = newId();
    page.databaseId = databaseId;
    page.created = QDateTime::currentDateTimeUtc();
    page.edited = page.created;
    // Writes straight into the new page: if it is refused, the page is dropped before it reaches
    // m_pages. Properties the client leaves out are not stored, so they are absent from the page's
    // answer.
    if (const std::optional<Answer> refused =
            writtenProperties(*database, body.value(QLatin1String("properties")).toObject(), page.properties))
        return *refused;
    m_pages.append(page);
    return {200, pageObject(page)};
}

// Must be called with the id of an existing page, which answer() makes sure of under the same
// lock. Its database exists as well, as both fromSeed() and createPage() refuse a page without one
// and databases are not removed.
NotionWorkspace::Answer NotionWorkspace::updatePage(const QString &id, const QJsonObject &body)
{
    const auto page = std::find_if(m_pages.begin(), m_pages.end(), [&](const Page &p) { return p.id == id; });
    const auto database = std::find_if(m_databases.begin(), m_databases.end(),
                                       [&](const Database &d) { return d.id == page->databaseId; });
    // Works on a copy, because writtenProperties() inserts one property after another. If the
    // third of three is refused, the first two must not stay on the page.
    QJsonObject properties = page->properties;
    if (const std::optional<Answer> refused =
            writtenProperties(*database, body.value(QLatin1String("properties")).toObject(), properties))
        return *refused;
    page->properties = properties;
    // Both names set the same flag, and pageObject() shows it under both. When a body has the two
    // with different values, "in_trash" wins because it is read last.
    for (const QLatin1String key : {QLatin1String("archived"), QLatin1String("in_trash")}) {
        if (body.contains(key))
            page->archived = body.value(key).toBool();
    }
    page->edited = QDateTime::currentDateTimeUtc();
    return {200, pageObject(*page)};
}

// Checks `given` against the database and puts each value into `into` in the full form. Returns
// nothing on success and the 400 answer at the first value refused; by then `into` may hold the
// properties before it, so callers drop it on refusal. Properties of `into` that are not given
// stay as they were.
std::optional<NotionWorkspace::Answer> NotionWorkspace::writtenProperties(const Database &database,
                                                                          const QJsonObject &given,
                                                                          QJsonObject &into) const
{
    for (auto it = given.begin(); it != given.end(); ++it) {
        // The key may be a property's name or its id; the value is stored under the name either
        // way, so the two cannot leave double entries.
        const Property *property = this->property(database, it.key());
        if (!property)
            return error(400, QStringLiteral("validation_error"),
                         QStringLiteral("%1 is not a property that exists.").arg(it.key()));
        // The entry stays with its id and type and a null value, which filters on text, options
        // and dates read as empty.
        if (it.value().isNull()) { // clears the property
            into.insert(property->name,
                        QJsonObject{{QStringLiteral("id"), property->id},
                                    {QStringLiteral("type"), property->type},
                                    {property->type, QJsonValue()}});
            continue;
        }
        const QJsonObject object = it.value().toObject();
        // The value has to stand under the property's own type: {"number": 5} on a select is
        // refused.
        if (!object.contains(property->type))
            return error(400, QStringLiteral("validation_error"),
                         QStringLiteral("%1 is expected to be %2.").arg(property->name, property->type));
        QJsonValue value = object.value(property->type);
        if (kTextTypes.contains(property->type)) {
            value = completedRuns(value.toArray());
        } else if (kOptionTypes.contains(property->type) && value.isObject()) {
            const QString name = value.toObject().value(QLatin1String("name")).toString();
            const QJsonArray options = property->configuration.value(QLatin1String("options")).toArray();
            // Looks the option up by name so that the stored value is the database's own option,
            // with its id and colour, rather than what the client sent.
            const qsizetype at = optionNames(options).indexOf(name);
            if (at < 0 && property->type == QLatin1String("status"))
                return error(400, QStringLiteral("validation_error"),
                             QStringLiteral("Invalid status option. Status option \"%1\" does not exist.").arg(name));
            // A new select name gets an option made on the spot, with an id derived from the name,
            // so it is the same each time. The option is stored on the page only; the database's
            // list stays as seeded.
            value = at >= 0 ? options.at(at)
                            : QJsonValue(QJsonObject{{QStringLiteral("id"), propertyId(name, {})},
                                                     {QStringLiteral("name"), name},
                                                     {QStringLiteral("color"), QStringLiteral("default")}});
        } else if (property->type == QLatin1String("people")) {
            // Each id must be a user of the seed or the bot. The full user object is stored, so
            // the page's answer carries names and filters can still read the id.
            QJsonArray people;
            for (const QString &id : idsIn(value.toArray())) {
                if (!m_users.contains(id) && id != m_bot.value(QLatin1String("id")).toString())
                    return error(400, QStringLiteral("validation_error"),
                                 QStringLiteral("Could not find user with ID: %1.").arg(id));
                people.append(userObject(id));
            }
            value = people;
        } else if (property->type == QLatin1String("relation")) {
            QJsonArray related;
            // Reduced to the ids, which are not looked up among the pages.
            for (const QString &id : idsIn(value.toArray()))
                related.append(QJsonObject{{QStringLiteral("id"), id}});
            value = related;
        } else if (property->type == QLatin1String("date") && value.isObject()) {
            QJsonObject date = value.toObject();
            // A date sent with only a "start" gets null for the other two members, so readers find
            // all three.
            for (const QLatin1String key : {QLatin1String("end"), QLatin1String("time_zone")}) {
                if (!date.contains(key))
                    date.insert(key, QJsonValue());
            }
            value = date;
        }
        // The value sits under a key named after its type, where matches() and the sort keys look
        // for it. Types without a branch above, such as numbers and checkboxes, are stored as they
        // were sent.
        QJsonObject stored{
            {QStringLiteral("id"), property->id}, {QStringLiteral("type"), property->type}, {property->type, value}};
        if (property->type == QLatin1String("relation"))
            stored.insert(QStringLiteral("has_more"), false);
        into.insert(property->name, stored);
    }
    return std::nullopt;
}

// Finds the first reason to refuse a filter, or nothing. It checks only that properties exist and
// that conditions are of a fitting type; operators are left to matches(), where an unknown one on
// text, a number, a date or a list matches no page.
std::optional<QString> NotionWorkspace::filterProblem(const Database &database, const QJsonObject &filter) const
{
    for (const QLatin1String compound : {QLatin1String("and"), QLatin1String("or")}) {
        if (!filter.contains(compound))
            continue;
        // Compound filters may nest, so each part goes through the same check, and the first
        // problem found is the one reported.
        for (const QJsonValue &part : filter.value(compound).toArray()) {
            if (const std::optional<QString> problem = filterProblem(database, part.toObject()))
                return problem;
        }
        return std::nullopt;
    }
    // A timestamp filter names no property to check, and an empty filter means no filter.
    if (filter.isEmpty() || filter.contains(QLatin1String("timestamp")))
        return std::nullopt;
    const QString name = filter.value(QLatin1String("property")).toString();
    const Property *property = this->property(database, name);
    if (!property)
        return QStringLiteral("Could not find property with name or id: %1").arg(name);
    // The same latitude that matches() gives: either text key fits either text type.
    const bool text = kTextTypes.contains(property->type)
        && (filter.contains(QLatin1String("title")) || filter.contains(QLatin1String("rich_text")));
    if (!filter.contains(property->type) && !text)
        return QStringLiteral("body failed validation: the filter on %1 is not of its type %2.")
            .arg(property->name, property->type);
    return std::nullopt;
}

// Tells whether a page passes a filter, calling itself for the parts of a compound one. A simple
// filter is reduced to a type, a value, an operator and an operand, and the type then picks the
// comparison. What cannot be read counts as no match rather than an error.
bool NotionWorkspace::matches(const Page &page, const QJsonObject &filter) const
{
    if (filter.contains(QLatin1String("and")) || filter.contains(QLatin1String("or"))) {
        // One loop serves both kinds by stopping at the first part that settles the result. For
        // "or", `all` is false, so a part that matches differs from it and gives true. With no
        // parts, "and" is true and "or" is false.
        const bool all = filter.contains(QLatin1String("and"));
        const QJsonArray parts = filter.value(all ? QLatin1String("and") : QLatin1String("or")).toArray();
        for (const QJsonValue &part : parts) {
            if (matches(page, part.toObject()) != all)
                return !all;
        }
        return all;
    }
    const auto database = std::find_if(m_databases.begin(), m_databases.end(),
                                       [&](const Database &d) { return d.id == page.databaseId; });
    QString type;
    QJsonValue value;
    QJsonObject condition;
    if (filter.contains(QLatin1String("timestamp"))) {
        type = filter.value(QLatin1String("timestamp")).toString();
        // The page's time is wrapped like a date property's value, so the date comparison below
        // serves timestamps too.
        value = QJsonObject{
            {QStringLiteral("start"), timestamp(type == QLatin1String("created_time") ? page.created : page.edited)}};
        type = QStringLiteral("date");
        // The condition stands under the timestamp's own name, as in {"timestamp": "created_time",
        // "created_time": {"after": ...}}. It is read from the filter again because `type` has
        // just become "date".
        condition = filter.value(filter.value(QLatin1String("timestamp")).toString()).toObject();
    } else {
        const Property *property = database == m_databases.end()
            ? nullptr
            : this->property(*database, filter.value(QLatin1String("property")).toString());
        if (!property)
            return false;
        type = property->type;
        // A filter's type names the property's, except that text filters take either text type.
        QString filterType = property->type;
        if (!filter.contains(filterType) && kTextTypes.contains(type))
            filterType =
                filter.contains(QLatin1String("rich_text")) ? QStringLiteral("rich_text") : QStringLiteral("title");
        if (!filter.contains(filterType))
            return false;
        condition = filter.value(filterType).toObject();
        // A property that was not written on this page gives an undefined value. Outside numbers
        // and checkboxes it ends up as empty text below, so is_empty holds for it.
        value = page.properties.value(property->name).toObject().value(type);
    }
    // One operator per condition; a range such as from one day to another takes two filters under
    // "and".
    if (condition.size() != 1)
        return false;
    const QString op = condition.begin().key();
    const QJsonValue operand = condition.begin().value();

    // Lists: multi_select names, relation and people ids.
    if (value.isArray() && !kTextTypes.contains(type)) {
        // An item has to equal the operand in full and in case: "Open" does not find "Reopened",
        // unlike "contains" on text further down.
        QStringList items;
        for (const QJsonValue &item : value.toArray()) {
            const QJsonObject object = item.toObject();
            items.append(type == QLatin1String("multi_select") ? object.value(QLatin1String("name")).toString()
                                                               : object.value(QLatin1String("id")).toString());
        }
        if (op == QLatin1String("contains"))
            return items.contains(operand.toString());
        if (op == QLatin1String("does_not_contain"))
            return !items.contains(operand.toString());
        // The operand counts here: {"is_empty": false} asks for lists that have items.
        if (op == QLatin1String("is_empty"))
            return items.isEmpty() == operand.toBool();
        if (op == QLatin1String("is_not_empty"))
            return !items.isEmpty() == operand.toBool();
        return false;
    }
    if (type == QLatin1String("number")) {
        // The two tests for emptiness stand before the comparisons, since those turn away a page
        // without a number.
        if (op == QLatin1String("is_empty"))
            return value.isNull() || value.isUndefined();
        if (op == QLatin1String("is_not_empty"))
            return value.isDouble();
        const double left = value.toDouble();
        const double right = operand.toDouble();
        if (!value.isDouble())
            return false;
        if (op == QLatin1String("equals"))
            return left == right;
        if (op == QLatin1String("does_not_equal"))
            return left != right;
        if (op == QLatin1String("greater_than"))
            return left > right;
        if (op == QLatin1String("less_than"))
            return left < right;
        if (op == QLatin1String("greater_than_or_equal_to"))
            return left >= right;
        if (op == QLatin1String("less_than_or_equal_to"))
            return left <= right;
        return false;
    }
    // An unset checkbox reads as false, so "equals" false finds pages on which it was not written.
    if (type == QLatin1String("checkbox"))
        return op == QLatin1String("equals") ? value.toBool() == operand.toBool() : value.toBool() != operand.toBool();

    // Text, options, dates and the plain types, compared as text.
    QString text;
    // Runs are joined, a date gives its start and an option its name. Null and undefined values
    // become empty text.
    if (value.isArray())
        text = plainText(value.toArray());
    else if (value.isObject())
        text = value.toObject()
                   .value(type == QLatin1String("date") ? QLatin1String("start") : QLatin1String("name"))
                   .toString();
    else
        text = value.toString();
    // Comes before the date branch, where an unset date would not parse and so would fail even
    // is_empty.
    if (op == QLatin1String("is_empty"))
        return text.isEmpty();
    if (op == QLatin1String("is_not_empty"))
        return !text.isEmpty();
    if (type == QLatin1String("date")) {
        const QDateTime left = QDateTime::fromString(text, Qt::ISODate);
        const QString given = operand.toString();
        const QDateTime right = QDateTime::fromString(given, Qt::ISODate);
        // An unset date, or an operand that is not an ISO date, matches none of the comparisons.
        if (!left.isValid() || !right.isValid())
            return false;
        // A day alone compares by day.
        const bool byDay = given.size() == 10 || text.size() == 10;
        // Ten characters are a bare date such as "2024-05-10". Against it, "2024-05-10T15:30:00Z"
        // is cut to midnight of the same day, so "equals" and "on_or_before" hold and "after" does
        // not. Both sides are set to UTC midnight so that only the dates count. With a time on
        // both sides, the moments themselves are compared.
        const auto l = byDay ? QDateTime(left.date(), QTime(0, 0), Qt::UTC) : left;
        const auto r = byDay ? QDateTime(right.date(), QTime(0, 0), Qt::UTC) : right;
        if (op == QLatin1String("equals"))
            return l == r;
        if (op == QLatin1String("before"))
            return l < r;
        if (op == QLatin1String("after"))
            return l > r;
        if (op == QLatin1String("on_or_before"))
            return l <= r;
        if (op == QLatin1String("on_or_after"))
            return l >= r;
        return false;
    }
    const QString given = operand.toString();
    // Equality heeds upper and lower case; the searches within the text below do not.
    if (op == QLatin1String("equals"))
        return text == given;
    if (op == QLatin1String("does_not_equal"))
        return text != given;
    if (op == QLatin1String("contains"))
        return text.contains(given, Qt::CaseInsensitive);
    if (op == QLatin1String("does_not_contain"))
        return !text.contains(given, Qt::CaseInsensitive);
    if (op == QLatin1String("starts_with"))
        return text.startsWith(given, Qt::CaseInsensitive);
    if (op == QLatin1String("ends_with"))
        return text.endsWith(given, Qt::CaseInsensitive);
    return false;
}

NotionWorkspace::Answer NotionWorkspace::users(const QUrlQuery &query) const
{
    QJsonArray results;
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        results.append(userObject(it.key()));
    // The bot is not part of m_users, so it is added by hand and comes last.
    results.append(userObject(m_bot.value(QLatin1String("id")).toString()));
    // A page size that is not a number reads as 0, which list() raises to 1; the default holds
    // only when the item is left out.
    return list(results, query.queryItemValue(QStringLiteral("start_cursor")),
                query.hasQueryItem(QStringLiteral("page_size"))
                    ? query.queryItemValue(QStringLiteral("page_size")).toInt()
                    : kMaximumPageSize,
                QStringLiteral("user"));
}

NotionWorkspace::Answer NotionWorkspace::createComment(const QJsonObject &body)
{
    const QString pageId = body.value(QLatin1String("parent")).toObject().value(QLatin1String("page_id")).toString();
    // The page is looked up before anything is stored, so a refused comment leaves no trace.
    if (std::none_of(m_pages.begin(), m_pages.end(), [&](const Page &page) { return page.id == pageId; }))
        return error(404, QStringLiteral("object_not_found"),
                     QStringLiteral("Could not find page with ID: %1.").arg(pageId));
    // The same id serves as the discussion's, so each comment made here starts a thread of its
    // own. Its author is the bot, whatever the body says.
    const QString id = newId();
    const QString now = timestamp(QDateTime::currentDateTimeUtc());
    const QJsonObject comment{
        {QStringLiteral("object"), QStringLiteral("comment")},
        {QStringLiteral("id"), id},
        {QStringLiteral("parent"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")}, {QStringLiteral("page_id"), pageId}}},
        {QStringLiteral("discussion_id"), id},
        {QStringLiteral("created_time"), now},
        {QStringLiteral("last_edited_time"), now},
        {QStringLiteral("created_by"),
         QJsonObject{{QStringLiteral("object"), QStringLiteral("user")},
                     {QStringLiteral("id"), m_bot.value(QLatin1String("id")).toString()}}},
        {QStringLiteral("rich_text"), completedRuns(body.value(QLatin1String("rich_text")).toArray())},
    };
    m_comments.append(comment);
    return {200, comment};
}

NotionWorkspace::Answer NotionWorkspace::comments(const QUrlQuery &query) const
{
    const QString pageId = query.queryItemValue(QStringLiteral("block_id"));
    QJsonArray results;
    // Comments come in the order they were added, the seeded ones first. An id that no comment's
    // page has gives an empty list, not an error.
    for (const QJsonObject &comment : m_comments) {
        if (comment.value(QLatin1String("parent")).toObject().value(QLatin1String("page_id")).toString() == pageId)
            results.append(comment);
    }
    return list(results, query.queryItemValue(QStringLiteral("start_cursor")),
                query.hasQueryItem(QStringLiteral("page_size"))
                    ? query.queryItemValue(QStringLiteral("page_size")).toInt()
                    : kMaximumPageSize,
                QStringLiteral("comment"));
}

// Wraps a stored page in the form of an API answer. The properties go out as they are, since
// writtenProperties() has already completed them. The bot stands as creator and last editor of
// each page, seeded ones included.
QJsonObject NotionWorkspace::pageObject(const Page &page) const
{
    const QJsonObject bot{{QStringLiteral("object"), QStringLiteral("user")},
                          {QStringLiteral("id"), m_bot.value(QLatin1String("id")).toString()}};
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("page")},
        {QStringLiteral("id"), page.id},
        {QStringLiteral("created_time"), timestamp(page.created)},
        {QStringLiteral("last_edited_time"), timestamp(page.edited)},
        {QStringLiteral("created_by"), bot},
        {QStringLiteral("last_edited_by"), bot},
        {QStringLiteral("cover"), QJsonValue()},
        {QStringLiteral("icon"), QJsonValue()},
        {QStringLiteral("parent"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("database_id")},
                     {QStringLiteral("database_id"), page.databaseId}}},
        {QStringLiteral("archived"), page.archived},
        {QStringLiteral("in_trash"), page.archived},
        {QStringLiteral("properties"), page.properties},
        {QStringLiteral("url"),
         QString(QStringLiteral("https://www.notion.so/") + QString(page.id).remove(QLatin1Char('-')))},
        {QStringLiteral("public_url"), QJsonValue()},
    };
}

QJsonObject NotionWorkspace::databaseObject(const Database &database) const
{
    QJsonObject properties;
    for (const Property &property : database.properties) {
        // Keyed by name, with the configuration under a key named after the type: a select shows
        // its options there, a number an empty object. The last edit time below equals the
        // creation time, as no request changes a database.
        properties.insert(property.name,
                          QJsonObject{{QStringLiteral("id"), property.id},
                                      {QStringLiteral("name"), property.name},
                                      {QStringLiteral("type"), property.type},
                                      {property.type, property.configuration}});
    }
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("database")},
        {QStringLiteral("id"), database.id},
        {QStringLiteral("created_time"), timestamp(database.created)},
        {QStringLiteral("last_edited_time"), timestamp(database.created)},
        {QStringLiteral("title"), textRuns(database.title)},
        {QStringLiteral("description"), QJsonArray()},
        {QStringLiteral("is_inline"), false},
        {QStringLiteral("parent"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("workspace")}, {QStringLiteral("workspace"), true}}},
        {QStringLiteral("archived"), false},
        {QStringLiteral("in_trash"), false},
        {QStringLiteral("properties"), properties},
        {QStringLiteral("url"),
         QString(QStringLiteral("https://www.notion.so/") + QString(database.id).remove(QLatin1Char('-')))},
    };
}

// Gives the bot and persons their different forms. An id in neither place would come out as a
// person with an empty name, so callers make sure of the id first.
QJsonObject NotionWorkspace::userObject(const QString &id) const
{
    if (id == m_bot.value(QLatin1String("id")).toString()) {
        return QJsonObject{
            {QStringLiteral("object"), QStringLiteral("user")},
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), m_bot.value(QLatin1String("name")).toString()},
            {QStringLiteral("avatar_url"), QJsonValue()},
            {QStringLiteral("type"), QStringLiteral("bot")},
            {QStringLiteral("bot"),
             QJsonObject{{QStringLiteral("owner"),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("workspace")},
                                      {QStringLiteral("workspace"), true}}},
                         {QStringLiteral("workspace_name"), m_bot.value(QLatin1String("workspace")).toString()}}},
        };
    }
    const QJsonObject user = m_users.value(id);
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("user")},
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), user.value(QLatin1String("name")).toString()},
        {QStringLiteral("avatar_url"), QJsonValue()},
        {QStringLiteral("type"), QStringLiteral("person")},
        {QStringLiteral("person"),
         QJsonObject{{QStringLiteral("email"), user.value(QLatin1String("email")).toString()}}},
    };
}

const NotionWorkspace::Property *NotionWorkspace::property(const Database &database, const QString &nameOrId) const
{
    // The first property whose name or id fits is returned. The pointer leads into the database's
    // own list and holds only as long as that list is unchanged.
    for (const Property &property : database.properties) {
        if (property.name == nameOrId || property.id == nameOrId)
            return &property;
    }
    return nullptr;
}

NotionWorkspace::Answer NotionWorkspace::list(const QJsonArray &results, const QString &cursor, int pageSize,
                                              const QString &type)
{
    // A cursor is "cursor-" and the position of the next result. With 250 results and a page size
    // of 100 the answers start at 0, 100 and 200; the first two hand out "cursor-100" and
    // "cursor-200", the third null. The position refers to results gathered anew for each request,
    // not to a saved list.
    int start = 0;
    if (!cursor.isEmpty()) {
        bool ok = false;
        start = cursor.mid(7).toInt(&ok);
        // Seven characters were cut off above without looking at them, so the prefix is tested
        // here along with the number.
        if (!cursor.startsWith(QLatin1String("cursor-")) || !ok || start < 0)
            return error(400, QStringLiteral("validation_error"), QStringLiteral("start_cursor is invalid."));
    }
    // A size of 0 or less becomes 1, so that a following cursor moves on, and 500 becomes 100.
    pageSize = std::clamp(pageSize, 1, kMaximumPageSize);
    // For a start beyond the last result this is the number of results, so the loop does not run
    // and the answer is an empty last page.
    const int end = std::min<int>(start + pageSize, int(results.size()));
    QJsonArray slice;
    for (int i = start; i < end; ++i)
        slice.append(results.at(i));
    const bool more = end < results.size();
    // The type appears as a value and again as a key with an empty object.
    return {200,
            QJsonObject{
                {QStringLiteral("object"), QStringLiteral("list")},
                {QStringLiteral("results"), slice},
                {QStringLiteral("next_cursor"), more ? QJsonValue(QStringLiteral("cursor-%1").arg(end)) : QJsonValue()},
                {QStringLiteral("has_more"), more},
                {QStringLiteral("type"), type},
                {type, QJsonObject()}}};
}

NotionWorkspace::Answer NotionWorkspace::error(int status, const QString &code, const QString &message)
{
    // The status is given twice, for the response itself and within its body. fromSeed() reads
    // "message" from here to explain why a page was refused.
    return {status,
            QJsonObject{{QStringLiteral("object"), QStringLiteral("error")},
                        {QStringLiteral("status"), status},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("message"), message}}};
}
