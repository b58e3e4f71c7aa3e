/*
 * Holds requests by identifier until they are due, then shows them over D-Bus and keeps them by
 * the server's id until they are closed or withdrawn. Changes to the pending requests lead to
 * reschedule(), which keeps one wake-up for the earliest; the wake-up runs deliverDue(), which
 * hands due requests to show() and reschedules. Showing takes two asynchronous calls, the
 * capabilities and then Notify, and a failure of either ends in reportUndelivered(). Clicks and
 * closes come back as bus signals and are matched by server id.
 */
#include "platform/FreedesktopNotificationCenter.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaults.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLatin1String>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

QString service()
{
    return QString::fromLatin1(FreedesktopNotificationCenter::kService);
}

QString path()
{
    return QString::fromLatin1(FreedesktopNotificationCenter::kPath);
}

QString interface()
{
    return QString::fromLatin1(FreedesktopNotificationCenter::kInterface);
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(UserDefaults &defaults, Clock &clock, QDBusConnection bus,
                                                             QObject *parent)
    : NotificationCenter(parent), m_defaults(defaults), m_clock(clock), m_bus(std::move(bus))
{
    if (m_bus.isConnected()) {
        m_bus.connect(service(), path(), interface(), QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(service(), path(), interface(), QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
    }
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter()
{
    // The scheduled call captures `this`, so it is cancelled before the members go.
    if (m_wakeUp)
        m_wakeUp->cancel();
}

NotificationAuthorizationStatus FreedesktopNotificationCenter::authorizationStatus() const
{
    const auto stored = m_defaults.integerValue(QLatin1String(kAuthorizationKey));
    // Numbers outside 0 to 4 read as not determined, so the cast below yields only declared
    // values.
    if (!stored || *stored < 0 || *stored > 4)
        return NotificationAuthorizationStatus::notDetermined;
    return static_cast<NotificationAuthorizationStatus>(*stored);
}

tl::expected<void, UserFacingError> FreedesktopNotificationCenter::requestAuthorization()
{
    // Only an undecided status changes. A stored denial stays and the call still succeeds, so a
    // caller must read authorizationStatus() to learn the outcome.
    if (authorizationStatus() == NotificationAuthorizationStatus::notDetermined)
        setAuthorizationStatus(NotificationAuthorizationStatus::authorized);
    return {};
}

void FreedesktopNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status)
{
    m_defaults.setInteger(QLatin1String(kAuthorizationKey), static_cast<int>(status));
}

tl::expected<void, UserFacingError> FreedesktopNotificationCenter::add(const NotificationRequest &request)
{
    if (request.identifier.isEmpty())
        return tl::unexpected(UserFacingError{QStringLiteral("A notification request needs an identifier."), {}});
    if (!request.fireAt.isValid())
        return tl::unexpected(UserFacingError{QStringLiteral("A notification request needs a valid time."), {}});
    // A request with the same identifier is replaced, which may move the earliest time either way,
    // so the wake-up is worked out again.
    m_pending.insert(request.identifier, request);
    reschedule();
    return {};
}

QList<NotificationRequest> FreedesktopNotificationCenter::deliveredNotifications() const
{
    return m_delivered.values();
}

void FreedesktopNotificationCenter::removePending(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers)
        m_pending.remove(identifier);
    reschedule();
}

void FreedesktopNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    // The delivered ones are keyed by server id, so the whole table is walked. One identifier can
    // match several entries, because adding it again after delivery shows a new notification with
    // its own id.
    for (auto it = m_delivered.begin(); it != m_delivered.end();) {
        if (!identifiers.contains(it->identifier)) {
            ++it;
            continue;
        }
        QDBusMessage close =
            QDBusMessage::createMethodCall(service(), path(), interface(), QStringLiteral("CloseNotification"));
        close << it.key();
        m_bus.asyncCall(close);
        // The entry goes at once, without waiting for the server; the close signal that follows
        // then finds nothing to remove.
        it = m_delivered.erase(it);
    }
}

void FreedesktopNotificationCenter::reschedule()
{
    // At most one wake-up exists, so the old one is dropped before another is made, or none when
    // nothing is pending.
    if (m_wakeUp) {
        m_wakeUp->cancel();
        m_wakeUp.reset();
    }
    if (m_pending.isEmpty())
        return;
    const auto earliest = std::min_element(
        m_pending.cbegin(), m_pending.cend(),
        [](const NotificationRequest &a, const NotificationRequest &b) { return a.fireAt < b.fireAt; });
    // An overdue request gives a negative difference, raised to 0 so that it fires at once. One
    // due in 150 seconds is reached by sleeps of 60, 60 and 30 seconds; the first two wake-ups
    // find it not yet due and only reschedule.
    const qint64 untilDue = std::max<qint64>(0, m_clock.now().msecsTo(earliest->fireAt));
    const auto delay = std::min(std::chrono::milliseconds(untilDue), std::chrono::milliseconds(kLongestSleep));
    m_wakeUp = m_clock.callAfter(delay, this, [this] {
        // This call has already fired, so it is let go before deliverDue(), whose reschedule()
        // would otherwise cancel it from within itself.
        m_wakeUp.reset();
        deliverDue();
    });
}

void FreedesktopNotificationCenter::deliverDue()
{
    const QDateTime now = m_clock.now();
    QList<NotificationRequest> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->fireAt <= now) {
            // Copied before the erase destroys it. Leaving the pending ones before being shown
            // keeps a request from being picked up again by the next wake-up.
            due.append(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // The map is ordered by identifier, so the due ones are sorted by time; the stable sort keeps
    // identifier order among equal times.
    std::stable_sort(due.begin(), due.end(),
                     [](const NotificationRequest &a, const NotificationRequest &b) { return a.fireAt < b.fireAt; });
    for (const NotificationRequest &request : std::as_const(due))
        show(request);
    reschedule();
}

void FreedesktopNotificationCenter::show(const NotificationRequest &request)
{
    // Whether the server reads bodies as markup is asked each time: the server may be replaced while
    // the application runs.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service(), path(), interface(), QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    // The request is captured by value because the caller's list is gone when the reply arrives.
    // With `this` as parent and receiver, a reply after the centre's destruction is dropped.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> capabilities = *call;
        // Without an answer here Notify is not tried, and the request is reported as not shown.
        if (capabilities.isError()) {
            reportUndelivered(request, capabilities.error().message());
            return;
        }
        notify(request, capabilities.value().contains(QLatin1String(kBodyMarkup)));
    });
}

void FreedesktopNotificationCenter::notify(const NotificationRequest &request, bool bodyIsMarkup)
{
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("net.brenquist.VelloxDevoz")},
                      {QStringLiteral("category"), QStringLiteral("x-vellox.reminder")}};
    if (request.playsSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The id 0 asks for a new notification instead of replacing one, and -1 leaves the expiry to
    // the server. The "default" action is the key that onActionInvoked() accepts as a click.
    QDBusMessage notify = QDBusMessage::createMethodCall(service(), path(), interface(), QStringLiteral("Notify"));
    // A server that reads bodies as markup gets the text escaped, so that it shows as written.
    notify << QStringLiteral("Vellox Devoz") << uint(0) << QString() << request.title
           << (bodyIsMarkup ? request.body.toHtmlEscaped() : request.body)
           << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);

    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            reportUndelivered(request, reply.error().message());
            return;
        }
        // A success ends the run of failures, so the next failure is logged again.
        m_warnedUnavailable = false;
        // The id is known only from this reply, so clicks and closes can be matched from here on.
        m_delivered.insert(reply.value(), request);
    });
}

void FreedesktopNotificationCenter::reportUndelivered(const NotificationRequest &request, const QString &reason)
{
    // Only the log line is held back on repeated failures; the signal goes out for each request.
    if (!m_warnedUnavailable) {
        m_warnedUnavailable = true;
        Logger::shared().warning(QStringLiteral("Desktop notifications are unavailable (") + reason
                                 + QStringLiteral("). Reminders that fall due are listed as missed instead."));
    }
    emit deliveryFailed(request);
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    // The server's signals can concern other applications' notifications too, so ids not delivered
    // from here are ignored.
    const auto found = m_delivered.constFind(id);
    if (found == m_delivered.constEnd() || actionKey != QLatin1StringView("default"))
        return;
    emit notificationActivated(found->identifier, found->userInfo);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint /*reason*/)
{
    // Runs whatever the reason for closing, and an unknown id does no harm.
    m_delivered.remove(id);
}
