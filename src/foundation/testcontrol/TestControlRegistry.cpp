#include "foundation/testcontrol/TestControlRegistry.h"

#include "foundation/time/Clock.h"

#include <QThread>

TestControlRegistry::TestControlRegistry(bool enabled, Clock &clock, QObject *parent)
    : QObject(parent), m_enabled(enabled), m_clock(clock)
{ }

TestControlRegistry::~TestControlRegistry() = default;

std::optional<TestControlEntry> TestControlRegistry::entry(const QString &id) const
{
    const auto found = m_entries.constFind(id);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

void TestControlRegistry::registerControl(const QString &id, TestControlKind kind, const QUuid &ownerToken,
                                          bool isEnabled, std::function<void()> invoke, TestControlAccess access)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_enabled)
        return;
    m_entries.insert(id,
                     TestControlEntry{id, kind, ownerToken, isEnabled, now(), std::move(invoke), std::move(access)});
    emit entriesChanged();
}

void TestControlRegistry::unregister(const QString &id, const QUuid &ownerToken)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_enabled)
        return;
    const auto found = m_entries.find(id);
    if (found == m_entries.end() || found->ownerToken != ownerToken)
        return;
    m_entries.erase(found);
    emit entriesChanged();
}

void TestControlRegistry::unregisterAll(const QString &prefix)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_enabled)
        return;
    const qsizetype removed = m_entries.removeIf([&](const auto &item) { return item.key().startsWith(prefix); });
    if (removed > 0)
        emit entriesChanged();
}

QDateTime TestControlRegistry::now() const
{
    return m_clock.now();
}
