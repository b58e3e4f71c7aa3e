#pragma once

#include "notion/MatterPageProperties.h"
#include "notion/NotionMatterSummary.h"
#include "notion/NotionResult.h"
#include "notion/NotionSchemaCache.h"
#include "notion/SharedNote.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ConfigurationService;
class NotionSchemaService;
class NotionTransport;

// Matter pages of the Notion matters database. So far: the workspace's people, their names by id
// (kept for the life of the process in the schema cache), the comment that tags the chosen staff
// on a new matter page, and a matter's shared note. Main thread.
class NotionMatterStore final
    : public QObject
    , public NotionMatterListings
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionMatterStore)

public:
    struct WorkspacePerson
    {
        QString id;
        QString name;
        bool operator==(const WorkspacePerson &) const = default;
    };
    // {"id": <user id>}; an empty map names nobody.
    using PersonRef = QHash<QString, QString>;

    static constexpr int kUserPageCap = 10;

    NotionMatterStore(NotionTransport &transport, NotionSchemaService &schema, NotionSchemaCache &cache,
                      ConfigurationService &configuration, QObject *parent = nullptr);
    ~NotionMatterStore() override;

    // The people (not bots) among the first 1,000 listed users, in Notion's order.
    NotionFuture<QList<WorkspacePerson>> fetchWorkspaceUsers();
    // User id -> name, listed once per process.
    NotionFuture<QHash<QString, QString>> userNamesById();
    // One reference per configured auto-tag user id, in order.
    QList<PersonRef> autoTagPersonRefs() const;
    // Comments on a new matter page, mentioning the people; never fails (failures are logged).
    // Finishes true when a comment was posted.
    QFuture<bool> postNewMatterComment(const QString &pageId, const QList<PersonRef> &personIds);

    // The comment's rich text: each person mentioned, separated by single spaces, then the sentence.
    static QJsonArray newMatterCommentRichText(const QList<PersonRef> &personIds);

    // The practice's own property names and web site on matter pages.
    void setPageNaming(const MatterPageNaming &naming) { m_naming = naming; }

    NotionFuture<Matter> fetchMatter(const QString &id);
    // Creates the page related to the clients (those that are Notion page ids), tags the auto-tag
    // staff in a comment, and finishes with the page read back.
    NotionFuture<Matter> createMatter(const Matter &matter, const QString &clientId,
                                      const QStringList &additionalClientIds);
    // `properties` keyed by canonical names; invalidData when the database has none of them.
    NotionFuture<bool> updateMatter(const QString &id, const QJsonObject &properties);
    // Archives the page (it is not erased).
    NotionFuture<bool> deleteMatter(const QString &id);

    // Matters whose "Finalised" is empty, most recently edited first (one page of `limit`).
    NotionFuture<QList<NotionMatterSummary>> fetchRecentlyUpdatedMatters(int limit) override;
    // "Active" matters last edited before `daysInactive` days ago (calendar days in the machine's
    // zone), least recently edited first (one page of `limit`).
    NotionFuture<QList<NotionMatterSummary>> fetchStaleMatters(int daysInactive, int limit) override;
    // The query body of fetchStaleMatters() asked at `now`; "Status" is filtered as the type the
    // schema gives it (`statusType` "status", otherwise "select").
    static QJsonObject staleMattersQuery(const NotionPropertyMap &ids, int daysInactive, int limit,
                                         const QDateTime &now, const QString &statusType = QString());

    // The "Shared Note" of a matter page. invalidData for an id that is not a Notion page id.
    NotionFuture<SharedNoteSnapshot> fetchSharedNote(const QString &matterId);
    // Replaces the whole note (no conflict check) with `text`, "@" + an auto-tag name becoming a
    // mention; nothing is sent when the note is too long or the matters database lacks the
    // property. Finishes with the note of the page Notion returns.
    NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &matterId, const QString &text);

private:
    // The matters database's property types as learned with its identifiers.
    NotionPropertyMap matterPropertyTypes() const;
    NotionFuture<QList<NotionMatterSummary>> listMatters(
        const std::function<QJsonObject(const NotionPropertyMap &)> &body, const QString &logLine);
    NotionFuture<QList<WorkspacePerson>> listPage(const QString &token,
                                                  const std::shared_ptr<QList<WorkspacePerson>> &people,
                                                  const std::optional<QString> &cursor, int pages);

    NotionTransport &m_transport;
    NotionSchemaService &m_schema;
    NotionSchemaCache &m_cache;
    ConfigurationService &m_configuration;
    MatterPageNaming m_naming;
};
