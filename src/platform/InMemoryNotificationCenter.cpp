/*
 * Keeps pending and delivered requests in two maps by identifier and moves them only when told the
 * time, so no clock or desktop is involved. Outcomes set beforehand decide what asking for
 * permission and adding return, and the calls are recorded for later inspection.
 */
#include "platform/InMemoryNotificationCenter.h"

InMemoryNotificationCenter::InMemoryNotificationCenter(QObject *parent) : NotificationCenter(parent) { }

InMemoryNotificationCenter::~InMemoryNotificationCenter() = default;

tl::expected<void, UserFacingError> InMemoryNotificationCenter::requestAuthorization()
{
    // An error leaves the current status untouched.
    if (!m_answer)
        return tl::unexpected(m_answer.error());
    m_status = *m_answer;
    return {};
}

tl::expected<void, UserFacingError> InMemoryNotificationCenter::add(const NotificationRequest &request)
{
    // Checked before anything changes: a refused add is not recorded, and an earlier pending
    // request with that identifier stays.
    if (const auto refused = m_refused.constFind(request.identifier); refused != m_refused.constEnd())
        return tl::unexpected(refused.value());
    m_pending.insert(request.identifier, request);
    addedIdentifiers.append(request.identifier);
    return {};
}

void InMemoryNotificationCenter::removePending(const QStringList &identifiers)
{
    // Recorded as passed, including identifiers that match nothing.
    removePendingCalls.append(identifiers);
    for (const QString &identifier : identifiers)
        m_pending.remove(identifier);
}

void InMemoryNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    removeDeliveredCalls.append(identifiers);
    for (const QString &identifier : identifiers)
        m_delivered.remove(identifier);
}

void InMemoryNotificationCenter::deliverDue(const QDateTime &now)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->fireAt <= now) {
            // A request delivered again under the same identifier replaces the earlier one.
            m_delivered.insert(it.key(), *it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void InMemoryNotificationCenter::activate(const QString &identifier)
{
    if (const auto found = m_delivered.constFind(identifier); found != m_delivered.constEnd())
        emit notificationActivated(identifier, found->userInfo);
}
