#pragma once

#include "foundation/errors/UserFacingError.h"
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <tl/expected.hpp>

// One notification handed to the centre, to be shown at `fireAt`.
struct NotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    QVariantMap userInfo;     // given back when the user clicks the notification
    QString threadIdentifier; // groups the notifications of one matter
    bool playsSound = true;
    QDateTime fireAt; // the instant it is shown, whatever the machine's time zone

    bool operator==(const NotificationRequest &) const = default;
};

Q_DECLARE_METATYPE(NotificationRequest)

// Whether this user lets the application show notifications (the stored values are the numbers).
enum class NotificationAuthorizationStatus {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4
};

// The desktop's notification centre as the reminders use it: permission, requests that fire at an
// instant, and the pending and delivered ones by identifier. Main thread.
class NotificationCenter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationCenter)

public:
    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    virtual NotificationAuthorizationStatus authorizationStatus() const = 0;
    // Asks for permission to show alerts with sound; fails when asking failed.
    virtual tl::expected<void, UserFacingError> requestAuthorization() = 0;

    // Adds (or replaces) a pending request; fails when the centre refused it.
    virtual tl::expected<void, UserFacingError> add(const NotificationRequest &request) = 0;
    virtual QList<NotificationRequest> pendingRequests() const = 0;
    virtual QList<NotificationRequest> deliveredNotifications() const = 0;
    // Identifiers that are not pending (or not delivered) are passed over.
    virtual void removePending(const QStringList &identifiers) = 0;
    virtual void removeDelivered(const QStringList &identifiers) = 0;

signals:
    // The user clicked a delivered notification.
    void notificationActivated(const QString &identifier, const QVariantMap &userInfo);
    // A due request could not be shown (no notification service on this desktop).
    void deliveryFailed(const NotificationRequest &request);
};
