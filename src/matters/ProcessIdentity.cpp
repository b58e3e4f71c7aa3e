#include "matters/ProcessIdentity.h"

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
