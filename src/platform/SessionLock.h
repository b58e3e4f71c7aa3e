#pragma once

#include <QDBusConnection>

#include <atomic>

// Whether the user's login session is locked: requests from outside that act for the user are
// refused meanwhile. Main thread.
class SessionLock
{
public:
    virtual ~SessionLock() = default;
    virtual bool isLocked() const = 0;
};

// The login manager's LockedHint of this process's session, asked over the system bus each time.
// A session the login manager does not know (no login manager, no session of this process) counts
// as unlocked: there is then nothing that could lock it.
class LogindSessionLock final : public SessionLock
{
public:
    static constexpr int kTimeoutMs = 1000;

    explicit LogindSessionLock(QDBusConnection bus = QDBusConnection::systemBus());
    bool isLocked() const override;

private:
    QDBusConnection m_bus;
};

// A lock state the caller sets (tests).
class FakeSessionLock final : public SessionLock
{
public:
    bool isLocked() const override { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

private:
    std::atomic<bool> m_locked = false;
};
