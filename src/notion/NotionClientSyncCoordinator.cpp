#include "notion/NotionClientSyncCoordinator.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "notion/NotionCRMClient.h"

#include <QPromise>
#include <QTimer>

namespace {
QString addressOf(const Client &client)
{
    return client.address.value_or(QString());
}

// The page's place state after a successful write, and the suffix of its log line.
struct PlaceOutcome
{
    bool placeSynced = false;
    QString suffix;
};

PlaceOutcome placeOutcome(bool touched, const Client &edit, const std::optional<GeoCoordinate> &coordinate)
{
    if (!touched)
        return {true, QStringLiteral(" (place preserved — no fresh confirm)")};
    if (addressOf(edit).isEmpty())
        return {true, QStringLiteral(" + place cleared")};
    if (coordinate)
        return {true, QStringLiteral(" + place")};
    if (edit.addressVerified)
        return {true, QStringLiteral(" + place cleared (verified, no captured pin)")};
    return {false, QStringLiteral(" (place pending — geocode failed)")};
}
} // namespace

NotionClientSyncCoordinator::NotionClientSyncCoordinator(ClientFactory clientFactory, Geocoder geocoder,
                                                         QObject *parent)
    : QObject(parent), m_clientFactory(std::move(clientFactory)), m_geocoder(std::move(geocoder))
{ }

NotionClientSyncCoordinator::~NotionClientSyncCoordinator() = default;

bool NotionClientSyncCoordinator::needsPush(const Client &client, const std::optional<ClientSnapshot> &snapshot)
{
    if (client.addressFieldTouchedThisSession || !snapshot)
        return true;
    if (snapshot->address != addressOf(client))
        return true;
    return !snapshot->placeSynced && !addressOf(client).isEmpty();
}

bool NotionClientSyncCoordinator::shouldGeocode(const Client &client)
{
    return client.addressFieldTouchedThisSession && !client.addressVerified && !addressOf(client).isEmpty();
}

QFuture<std::optional<GeoCoordinate>> NotionClientSyncCoordinator::placeCoordinate(const Client &client)
{
    if (client.verifiedLatitude && client.verifiedLongitude)
        return QtFuture::makeReadyFuture(
            std::optional<GeoCoordinate>(GeoCoordinate{*client.verifiedLatitude, *client.verifiedLongitude}));
    if (shouldGeocode(client) && m_geocoder)
        return m_geocoder(addressOf(client));
    return QtFuture::makeReadyFuture(std::optional<GeoCoordinate>());
}

void NotionClientSyncCoordinator::recordBaseline(const Client &client)
{
    if (client.id.isEmpty())
        return;
    PageState &state = m_states[client.id];
    state.lastPushedSnapshot = ClientSnapshot{addressOf(client), false, ClientPageProperties::identity(client)};
}

void NotionClientSyncCoordinator::schedulePush(const Client &client)
{
    if (client.id.isEmpty())
        return;
    const QString pageId = client.id;
    const auto found = m_states.constFind(pageId);
    const PageState existing = found != m_states.constEnd() ? *found : PageState{};
    if (!existing.task && !existing.pendingClient && !needsPush(client, existing.lastPushedSnapshot))
        return;

    PageState &state = m_states[pageId];
    Client edit = client;
    if (state.pendingClient && state.pendingClient->addressFieldTouchedThisSession)
        edit.addressFieldTouchedThisSession = true;
    state.pendingClient = edit;
    if (state.task)
        return;

    // The task starts as soon as the main thread is free; it ends at once when the coordinator is gone.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    state.task = promise->future();
    QTimer::singleShot(0, this, [this, pageId, promise] { forwardFuture(this, flush(pageId), promise); });
}

QFuture<void> NotionClientSyncCoordinator::flush(const QString &pageId)
{
    NotionCRMClient *made = m_clientFactory ? m_clientFactory().release() : nullptr;
    // The facade goes once the loop's last continuation has let go of it.
    const Facade facade(made, [](NotionCRMClient *client) {
        if (client)
            client->deleteLater();
    });
    return pushNext(pageId, facade);
}

void NotionClientSyncCoordinator::endTask(const QString &pageId)
{
    const auto found = m_states.find(pageId);
    if (found == m_states.end() || !found->task)
        return;
    found->task.reset();
    emit pushTaskEnded(pageId);
}

QFuture<void> NotionClientSyncCoordinator::pushNext(const QString &pageId, const Facade &facade)
{
    std::optional<Client> next;
    while (!next) {
        const auto found = m_states.find(pageId);
        if (found == m_states.end() || !found->pendingClient) {
            endTask(pageId);
            return QtFuture::makeReadyFuture();
        }
        Client edit = *found->pendingClient;
        found->pendingClient.reset();
        if (needsPush(edit, found->lastPushedSnapshot))
            next = std::move(edit);
    }
    const Client edit = *next;
    const bool touched = edit.addressFieldTouchedThisSession;
    if (!facade) {
        // Nothing to write with: handled as a failed write.
        Logger::shared().warning(QStringLiteral("Notion writeback failed for client page ") + pageId
                                 + QStringLiteral(" (") + edit.fullName + QStringLiteral("): no Notion client"));
        PageState &state = m_states[pageId];
        if (!state.pendingClient)
            state.pendingClient = edit;
        endTask(pageId);
        return QtFuture::makeReadyFuture();
    }

    const auto snapshot = m_states.value(pageId).lastPushedSnapshot;
    const std::optional<ClientPageProperties::Identity> pageHolds =
        snapshot ? std::optional(snapshot->identity) : std::nullopt;
    return chainOnContext(
        this, placeCoordinate(edit),
        [this, pageId, facade, edit, touched, pageHolds](const std::optional<GeoCoordinate> &coordinate) {
            return chainOnContext(
                this, facade->updateClient(edit, coordinate, pageHolds),
                [this, pageId, facade, edit, touched, coordinate](const NotionResult<Client> &written) {
                    const auto found = m_states.find(pageId);
                    if (written) {
                        const PlaceOutcome outcome = placeOutcome(touched, edit, coordinate);
                        if (found != m_states.end())
                            found->lastPushedSnapshot = ClientSnapshot{addressOf(*written), outcome.placeSynced,
                                                                       ClientPageProperties::identity(*written)};
                        Logger::shared().info(QStringLiteral("Notion writeback OK for client page ") + pageId
                                              + QStringLiteral(" (") + edit.fullName + QStringLiteral(") [legacy")
                                              + outcome.suffix + QLatin1Char(']'));
                        return pushNext(pageId, facade);
                    }
                    Logger::shared().warning(QStringLiteral("Notion writeback failed for client page ") + pageId
                                             + QStringLiteral(" (") + edit.fullName + QStringLiteral("): ")
                                             + written.error().description());
                    PageState &state = m_states[pageId];
                    if (!state.pendingClient) {
                        state.pendingClient = edit;
                        endTask(pageId);
                        return QtFuture::makeReadyFuture();
                    }
                    if (touched)
                        state.pendingClient->addressFieldTouchedThisSession = true;
                    return pushNext(pageId, facade);
                });
        });
}

std::optional<NotionClientSyncCoordinator::ClientSnapshot> NotionClientSyncCoordinator::lastPushedSnapshot(
    const QString &pageId) const
{
    return m_states.value(pageId).lastPushedSnapshot;
}

std::optional<Client> NotionClientSyncCoordinator::pendingClient(const QString &pageId) const
{
    return m_states.value(pageId).pendingClient;
}

bool NotionClientSyncCoordinator::isPushing(const QString &pageId) const
{
    return m_states.value(pageId).task.has_value();
}
