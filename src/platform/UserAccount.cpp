#include "platform/UserAccount.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString UserAccount::fullName()
{
    passwd entry{};
    passwd *found = nullptr;
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    const QString gecos = QString::fromLocal8Bit(QByteArray(found->pw_gecos ? found->pw_gecos : ""));
    const QString name = gecos.section(u',', 0, 0).trimmed();
    if (!name.isEmpty())
        return name;
    return QString::fromLocal8Bit(QByteArray(found->pw_name ? found->pw_name : ""));
}
