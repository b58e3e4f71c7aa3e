#pragma once

#include "address/GeoCoordinate.h"
#include "notion/ClientPageProperties.h"
#include "notion/NotionResult.h"
#include "notion/SharedNote.h"
#include "records/Client.h"
#include "records/Matter.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the new-matter and new-document flows and client write-back use of Notion: clients and
// matter pages, and the matter's shared note.
class CRMClient
{
public:
    virtual ~CRMClient() = default;

    virtual NotionFuture<QList<Client>> searchClients(const QString &query) = 0;
    virtual NotionFuture<Client> fetchClient(const QString &id) = 0;
    // The created page read back; its id is the new page's.
    virtual NotionFuture<Client> createClient(const Client &client) = 0;
    virtual NotionFuture<Client> updateClient(const Client &client, const std::optional<GeoCoordinate> &placeCoordinate,
                                              const std::optional<ClientPageProperties::Identity> &pageHolds) = 0;

    virtual NotionFuture<Matter> fetchMatter(const QString &id) = 0;
    // The created page read back; its id is the new page's.
    virtual NotionFuture<Matter> createMatter(const Matter &matter, const QString &clientId,
                                              const QStringList &additionalClientIds) = 0;
    // `properties` keyed by canonical names.
    virtual NotionFuture<bool> updateMatter(const QString &id, const QJsonObject &properties) = 0;
    // Archives the page.
    virtual NotionFuture<bool> deleteMatter(const QString &id) = 0;

    // Finishes with the note of the page after the write.
    virtual NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &matterId, const QString &text) = 0;
};
