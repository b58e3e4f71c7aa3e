#include "matters/ProcessIdentity.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

std::shared_ptr<const ProcessIdentity> ProcessIdentity::system()
{
    static const auto identity = std::make_shared<const SystemProcessIdentity>();
    return identity;
}

bool ProcessIdentity::isProcessAlive(qint32 pid)
{
    if (pid <= 0)
        return false; // 0 and negative values address process groups, never one holder
    if (::kill(pid_t(pid), 0) == 0)
        return true;
    return errno == EPERM;
}

QString SystemProcessIdentity::userName() const
{
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::getuid());
}

QString SystemProcessIdentity::hostName() const
{
    return QSysInfo::machineHostName();
}

qint32 SystemProcessIdentity::processID() const
{
    return qint32(::getpid());
}

QString SystemProcessIdentity::machineID() const
{
    static const QString id = [] {
        QFile file(QStringLiteral("/etc/machine-id"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromLatin1(file.read(64)).trimmed();
        // 32 lower-case hexadecimal digits; anything else is not an identifier to rely on.
        if (text.size() != 32)
            return QString();
        for (const QChar c : text) {
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
                return QString();
        }
        return text;
    }();
    return id;
}
