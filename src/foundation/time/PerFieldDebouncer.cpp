#include "foundation/time/PerFieldDebouncer.h"

#include <QCoreApplication>

PerFieldDebouncer::PerFieldDebouncer(Clock &clock)
    : m_clock(clock), m_pending(std::make_shared<QMap<QString, Pending>>())
{ }

PerFieldDebouncer::~PerFieldDebouncer() = default;

void PerFieldDebouncer::schedule(const QString &key, std::function<void()> action)
{
    if (const auto existing = m_pending->constFind(key); existing != m_pending->constEnd())
        existing->task->cancel();

    const std::weak_ptr<QMap<QString, Pending>> pending = m_pending;
    // The application object is the context: the action runs even when the debouncer is gone.
    auto task = m_clock.callAfter(kDelay, QCoreApplication::instance(), [pending, key, action] {
        if (const auto map = pending.lock())
            map->remove(key);
        action();
    });
    m_pending->insert(key, Pending{std::move(task), std::move(action)});
}

void PerFieldDebouncer::flushAll()
{
    const QMap<QString, Pending> entries = std::exchange(*m_pending, {});
    for (const Pending &entry : entries) {
        entry.task->cancel();
        entry.action();
    }
}

void PerFieldDebouncer::cancel(const QString &key)
{
    if (const auto entry = m_pending->constFind(key); entry != m_pending->constEnd()) {
        entry->task->cancel();
        m_pending->erase(entry);
    }
}

int PerFieldDebouncer::pendingCount() const
{
    return int(m_pending->size());
}

bool PerFieldDebouncer::isPending(const QString &key) const
{
    return m_pending->contains(key);
}
