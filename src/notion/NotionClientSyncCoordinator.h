#pragma once

#include "address/GeoCoordinate.h"
#include "notion/ClientPageProperties.h"
#include "records/Client.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class NotionCRMClient;

// Carries a matter's edited client back to the client's Notion page, in the background and one
// page at a time: decides per edit whether anything needs writing, geocodes a freshly edited
// address, writes through the client store and remembers what the page now holds. Edits arriving
// while a write of the same page is in flight collapse into the newest. Never fails towards the
// caller: a failed write is logged and its edit stays pending for the page's next edit.
// Main thread; the composition root makes the one instance.
class NotionClientSyncCoordinator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionClientSyncCoordinator)

public:
    // Makes a new Notion facade for one run of a page's push loop.
    using ClientFactory = std::function<std::unique_ptr<NotionCRMClient>()>;
    // An address text to its coordinate, or none (nothing found, failed or refused).
    using Geocoder = std::function<QFuture<std::optional<GeoCoordinate>>(const QString &address)>;

    // What a page is known to hold.
    struct ClientSnapshot
    {
        QString address;
        bool placeSynced = false; // the page's place needs no further work
        ClientPageProperties::Identity identity;
        bool operator==(const ClientSnapshot &) const = default;
    };

    NotionClientSyncCoordinator(ClientFactory clientFactory, Geocoder geocoder, QObject *parent = nullptr);
    ~NotionClientSyncCoordinator() override;

    // A client as just read from its page: what the page holds, with its place not yet synced.
    void recordBaseline(const Client &client);
    // A client as edited; returns at once, the write runs later in the page's push task.
    void schedulePush(const Client &client);
    // The body of a page's push task: writes the page's pending edits one after the other until
    // none is left. Never fails.
    QFuture<void> flush(const QString &pageId);

    // Whether the client must be written, against what its page is known to hold.
    static bool needsPush(const Client &client, const std::optional<ClientSnapshot> &snapshot);
    // Whether the client's address must be geocoded: touched, not verified and not empty.
    static bool shouldGeocode(const Client &client);
    // The coordinate handed to the write: the verified pair, else the geocoder's answer when the
    // address must be geocoded, else none.
    QFuture<std::optional<GeoCoordinate>> placeCoordinate(const Client &client);

    std::optional<ClientSnapshot> lastPushedSnapshot(const QString &pageId) const;
    std::optional<Client> pendingClient(const QString &pageId) const;
    bool isPushing(const QString &pageId) const;

signals:
    // A page's push task ended (nothing left pending, or a failed write with nothing newer).
    void pushTaskEnded(const QString &pageId);

private:
    struct PageState
    {
        std::optional<ClientSnapshot> lastPushedSnapshot;
        std::optional<Client> pendingClient;
        std::optional<QFuture<void>> task;
    };
    using Facade = std::shared_ptr<NotionCRMClient>;

    QFuture<void> pushNext(const QString &pageId, const Facade &facade);
    void endTask(const QString &pageId);

    ClientFactory m_clientFactory;
    Geocoder m_geocoder;
    QHash<QString, PageState> m_states;
};
