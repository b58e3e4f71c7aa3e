#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/process/ProcessRunner.h"
#include "foundation/process/SystemProcessRunner.h"

#include <QDBusConnection>
#include <QFuture>
#include <QString>
#include <QStringList>

// A dbus-daemon of the test's own, listening on a socket in `folder`, with every name open to
// every peer; gone with the object.
class PrivateSessionBus final
{
public:
    explicit PrivateSessionBus(const QString &folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // False when the daemon did not come up.
    bool isRunning() const { return !m_address.isEmpty(); }
    // The address for DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }
    // A connection of this process under `name`, closed with the bus.
    QDBusConnection connect(const QString &name);

private:
    SystemProcessRunner m_runner;
    CancellationToken m_stop;
    QFuture<ProcessRunResult> m_daemon;
    QString m_address;
    QStringList m_connections;
};
