#pragma once

#include "notion/NotionResult.h"
#include "records/Client.h"

#include <QList>
#include <QString>

// Finding and reading clients kept in Notion (client pickers, lead inspector).
class ClientLookup
{
public:
    virtual ~ClientLookup() = default;
    virtual NotionFuture<QList<Client>> searchClients(const QString &query) = 0;
    virtual NotionFuture<Client> fetchClient(const QString &id) = 0;
};
