#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <memory>
#include <mutex>
#include <optional>

// A small Notion workspace held in memory that answers the REST API as Notion does, for the fake
// server: databases and their schemas, pages (created, patched, archived, fetched), database queries
// with filters, sorts and pagination, search, users and comments.
//
// It is seeded from one JSON object:
//   "token"      the integration token every request must carry (any token when absent)
//   "bot"        the integration's own user {"id", "name"}
//   "users"      people [{"id", "name", "email"}]
//   "databases"  [{"id", "title", "properties": {name: {"type", and "options": [names] for selects}}}]
//   "pages"      [{"id", "database", "age" (days since it was made), "properties": {name: value}}],
//                the values written plainly: text for title, rich_text, select, status, date (its
//                start, or {"days": N} for the day N days from today), email, phone_number and url;
//                a number; true or false; a list of names for multi_select and of ids for relation
//                and people
//   "comments"   [{"page", "text", "author"}]
// Thread-safe: the server answers from its own thread.
class NotionWorkspace final
{
public:
    struct Answer
    {
        int status = 200;
        QJsonObject body;
    };

    // Null, with the reason in `error`, when the seed is not of the form above.
    static std::shared_ptr<NotionWorkspace> fromSeed(const QJsonObject &seed, QString *error = nullptr);

    NotionWorkspace(const NotionWorkspace &) = delete;
    NotionWorkspace &operator=(const NotionWorkspace &) = delete;

    // Answers one request: `path` under the API base ("/pages/<id>"), `authorization` the header's value.
    Answer answer(const QString &method, const QString &path, const QUrlQuery &query, const QJsonObject &body,
                  const QString &authorization);

    QList<QString> databaseIds() const;

private:
    NotionWorkspace() = default;

    struct Property
    {
        QString id;
        QString name;
        QString type;
        QJsonObject configuration; // the type's own object ("options" of a select)
    };
    struct Database
    {
        QString id;
        QString title;
        QList<Property> properties;
        QDateTime created;
    };
    struct Page
    {
        QString id;
        QString databaseId;
        QJsonObject properties; // by name, each value in Notion's form with "id" and "type"
        QDateTime created;
        QDateTime edited;
        bool archived = false;
    };

    Answer database(const QString &id) const;
    Answer query(const QString &databaseId, const QJsonObject &body) const;
    Answer search(const QJsonObject &body) const;
    Answer createPage(const QJsonObject &body);
    Answer updatePage(const QString &id, const QJsonObject &body);
    Answer users(const QUrlQuery &query) const;
    Answer createComment(const QJsonObject &body);
    Answer comments(const QUrlQuery &query) const;

    // The properties of a write keyed by name in Notion's form, or the validation error.
    std::optional<Answer> writtenProperties(const Database &database, const QJsonObject &given,
                                            QJsonObject &into) const;
    // Why Notion would refuse the filter (a property the database lacks, a condition of another type).
    std::optional<QString> filterProblem(const Database &database, const QJsonObject &filter) const;
    bool matches(const Page &page, const QJsonObject &filter) const;
    QJsonObject pageObject(const Page &page) const;
    QJsonObject databaseObject(const Database &database) const;
    QJsonObject userObject(const QString &id) const;
    const Property *property(const Database &database, const QString &nameOrId) const;
    static Answer list(const QJsonArray &results, const QString &cursor, int pageSize, const QString &type);
    static Answer error(int status, const QString &code, const QString &message);

    mutable std::mutex m_mutex;
    QString m_token;
    QJsonObject m_bot;
    QMap<QString, QJsonObject> m_users; // by id
    QList<Database> m_databases;
    QList<Page> m_pages;
    QList<QJsonObject> m_comments;
    int m_nextId = 1;
};
