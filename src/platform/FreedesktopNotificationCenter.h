#pragma once

#include "foundation/time/Clock.h"
#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QMap>

class UserDefaults;

// The desktop's notification centre on Linux. Pending requests live in this process; each is shown
// at its `fireAt` instant through org.freedesktop.Notifications (Notify, its body escaped when the
// server's GetCapabilities lists "body-markup"), and withdrawn delivered ones are closed
// (CloseNotification). Clicks (ActionInvoked) and closes (NotificationClosed) are
// taken only from the service that owns the bus name.
//
// The wake-up is a timer on the injected clock that never sleeps longer than a minute and compares
// with the wall clock each time, so a suspend, a clock change or a time-zone change never shifts a
// reminder. With no notification service on the desktop, a due request logs a WARNING and is
// reported through deliveryFailed(), so that it stays listed as missed.
//
// Permission has no desktop equivalent: it is a stored preference (not determined, authorised or
// denied); asking for it records "authorised", since the application's own primer is the question.
class FreedesktopNotificationCenter final : public NotificationCenter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotificationCenter)

public:
    static constexpr auto kService = "org.freedesktop.Notifications";
    static constexpr auto kPath = "/org/freedesktop/Notifications";
    static constexpr auto kInterface = "org.freedesktop.Notifications";
    static constexpr auto kBodyMarkup = "body-markup"; // the capability of reading bodies as markup
    static constexpr auto kAuthorizationKey = "notificationAuthorizationStatus";
    static constexpr std::chrono::seconds kLongestSleep{60};

    // `defaults` holds the permission; `bus` is the session bus in the application.
    FreedesktopNotificationCenter(UserDefaults &defaults, Clock &clock,
                                  QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    NotificationAuthorizationStatus authorizationStatus() const override;
    tl::expected<void, UserFacingError> requestAuthorization() override;
    // The settings pane's switch: authorised or denied.
    void setAuthorizationStatus(NotificationAuthorizationStatus status);

    tl::expected<void, UserFacingError> add(const NotificationRequest &request) override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending.values(); }
    QList<NotificationRequest> deliveredNotifications() const override;
    void removePending(const QStringList &identifiers) override;
    void removeDelivered(const QStringList &identifiers) override;

private Q_SLOTS:
    // Connected by name (QtDBus has no pointer-to-member form for bus signals).
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void reschedule();
    void deliverDue();
    // Asks the server whether it reads bodies as markup, then shows the request.
    void show(const NotificationRequest &request);
    void notify(const NotificationRequest &request, bool bodyIsMarkup);
    // Logs the first of a run of failures and reports the request as not shown.
    void reportUndelivered(const NotificationRequest &request, const QString &reason);

    UserDefaults &m_defaults;
    Clock &m_clock;
    QDBusConnection m_bus;
    QMap<QString, NotificationRequest> m_pending;
    QHash<uint, NotificationRequest> m_delivered; // by the server's notification id
    ScheduledCallPtr m_wakeUp;
    bool m_warnedUnavailable = false;
};
