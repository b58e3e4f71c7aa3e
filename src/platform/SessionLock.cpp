/*
 * Finds this process's login session by its process id, then reads that session's lock property,
 * both over the given bus connection. The second call needs the object path returned by the first.
 * Nothing is kept between calls, so each answer is fresh.
 */
#include "platform/SessionLock.h"

#include "foundation/logging/Logger.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

namespace {

constexpr auto kLogin = "org.freedesktop.login1";

} // namespace

LogindSessionLock::LogindSessionLock(QDBusConnection bus) : m_bus(std::move(bus)) { }

bool LogindSessionLock::isLocked() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage find = QDBusMessage::createMethodCall(QLatin1String(kLogin), QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    find << uint(::getpid());
    // Blocks the calling thread for up to 1000 ms; with the second call below, isLocked() can take
    // about two seconds.
    const QDBusReply<QDBusObjectPath> session = m_bus.call(find, QDBus::Block, kTimeoutMs);
    if (!session.isValid()) {
        Logger::shared().debug(QStringLiteral("No login session to check for a lock: ") + session.error().message());
        return false;
    }
    QDBusMessage get =
        QDBusMessage::createMethodCall(QLatin1String(kLogin), session.value().path(),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    const QDBusReply<QDBusVariant> hint = m_bus.call(get, QDBus::Block, kTimeoutMs);
    if (!hint.isValid()) {
        Logger::shared().debug(QStringLiteral("The login session's lock state is unknown: ") + hint.error().message());
        return false;
    }
    // The property arrives wrapped in a D-Bus variant, so it is unwrapped before being read as a
    // boolean.
    return hint.value().variant().toBool();
}
