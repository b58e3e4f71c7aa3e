#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

class MatterLifecycle;
class MatterSaveState;
class NotionClientStore;
class NotionClientSyncCoordinator;
class OpenMatter;
struct Client;
struct MatterMetadata;

// The open matter's first client kept in step with the client's Notion page: when a matter linked
// to a matter page has loaded, the client's page is read into the form unless there are unsaved
// edits, and what was read counts as saved; after each save that wrote the file, the first client
// as written is handed to the write-back. Never under --no-notion. Main thread.
class MatterClientPageSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterClientPageSync)

public:
    struct Services
    {
        NotionClientStore &notionClients;
        NotionClientSyncCoordinator &clientSync;
        // Notion is never read nor written (--no-notion).
        bool noNotion = false;
    };

    // `matter`, `saveState` and `lifecycle` are the open matter's and outlive this one.
    MatterClientPageSync(OpenMatter &matter, MatterSaveState &saveState, MatterLifecycle &lifecycle,
                         const Services &services, QObject *parent = nullptr);

    // Reads the first client's page into the form unless there are unsaved edits; `read` is the
    // record as the load read it. The future finishes when the page is read and taken or left.
    QFuture<void> refresh(const MatterMetadata &read);

private:
    void take(const QString &pageID, const Client &client, bool addressVerified);
    void queueWriteBack(const MatterMetadata &written, const QSet<int> &addressesEdited);

    OpenMatter &m_matter;
    MatterSaveState &m_saveState;
    MatterLifecycle &m_lifecycle;
    Services m_services;
};
