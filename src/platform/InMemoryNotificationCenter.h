#pragma once

#include "platform/NotificationCenter.h"

#include <QMap>
#include <QSet>

// A notification centre that only remembers: for tests and for runs without a desktop. Requests
// become delivered when deliverDue() is called; every add and removal is recorded.
class InMemoryNotificationCenter final : public NotificationCenter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InMemoryNotificationCenter)

public:
    explicit InMemoryNotificationCenter(QObject *parent = nullptr);
    ~InMemoryNotificationCenter() override;

    NotificationAuthorizationStatus authorizationStatus() const override { return m_status; }
    tl::expected<void, UserFacingError> requestAuthorization() override;
    tl::expected<void, UserFacingError> add(const NotificationRequest &request) override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending.values(); }
    QList<NotificationRequest> deliveredNotifications() const override { return m_delivered.values(); }
    void removePending(const QStringList &identifiers) override;
    void removeDelivered(const QStringList &identifiers) override;

    void setAuthorizationStatus(NotificationAuthorizationStatus status) { m_status = status; }
    // The status that requestAuthorization() leads to, or the error it gives.
    void setAuthorizationAnswer(tl::expected<NotificationAuthorizationStatus, UserFacingError> answer)
    {
        m_answer = std::move(answer);
    }
    // add() refuses these identifiers.
    void refuse(const QString &identifier, const UserFacingError &error) { m_refused.insert(identifier, error); }
    void clearRefusals() { m_refused.clear(); }
    // Moves every pending request due at `now` to the delivered ones.
    void deliverDue(const QDateTime &now);
    // As if the user clicked the delivered notification.
    void activate(const QString &identifier);

    QStringList addedIdentifiers;            // every successful add, in order
    QList<QStringList> removePendingCalls;   // the lists passed to removePending
    QList<QStringList> removeDeliveredCalls; // the lists passed to removeDelivered

private:
    NotificationAuthorizationStatus m_status = NotificationAuthorizationStatus::authorized;
    tl::expected<NotificationAuthorizationStatus, UserFacingError> m_answer =
        NotificationAuthorizationStatus::authorized;
    QMap<QString, UserFacingError> m_refused;
    QMap<QString, NotificationRequest> m_pending;
    QMap<QString, NotificationRequest> m_delivered;
};
