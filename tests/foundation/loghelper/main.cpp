// A process that logs one line at each level through a logger of its own over the folder it is given,
// for the tests of where the lines go besides the log file: standard error (when it is a terminal)
// and the journal. With "journal", it first takes a mount namespace of its own with an empty /run,
// listens on the journal's socket there and, after logging, prints each entry the journal would have
// received as one JSON object a line; it exits 77 when the system gives it no namespace.

#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kNoNamespace = 77;

bool writeFile(const char *path, const char *text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const auto size = ssize_t(std::strlen(text));
    const bool written = ::write(fd, text, size_t(size)) == size;
    ::close(fd);
    return written;
}

// A mount namespace whose /run is empty and private to this process (as root, or as a user mapped to
// root in a user namespace of its own). Must run before any thread starts.
bool privateRun()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        const QByteArray uidMap = "0 " + QByteArray::number(uid) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(gid) + " 1";
        if (!writeFile("/proc/self/uid_map", uidMap.constData()) || !writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/gid_map", gidMap.constData()))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("none", "/run", "tmpfs", 0, nullptr) == 0 && ::mkdir("/run/systemd", 0755) == 0
        && ::mkdir("/run/systemd/journal", 0755) == 0;
}

// A datagram socket bound where the journal listens; -1 when it cannot be made.
int journalSocket()
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, "/run/systemd/journal/socket", sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

// The fields of one entry in the journal's native protocol ("NAME=value" lines; a value with a line
// break comes with its length, and is skipped here).
QJsonObject fieldsOf(const QByteArray &datagram)
{
    QJsonObject fields;
    for (const QByteArray &line : datagram.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            fields.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return fields;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const bool journal = argc > 2 && qstrcmp(argv[2], "journal") == 0;
    if (journal && !privateRun())
        return kNoNamespace;
    const int socket = journal ? journalSocket() : -1;
    if (journal && socket < 0)
        return kNoNamespace;

    QCoreApplication application(argc, argv);
    {
        Logger logger(std::make_unique<FileLogger>(QString::fromLocal8Bit(argv[1]), 1 << 20, 5, Clock::shared()));
        logger.debug(QStringLiteral("debug line"));
        logger.info(QStringLiteral("info line"));
        logger.warning(QStringLiteral("warning line"));
        logger.error(QStringLiteral("error line"));
        logger.flush();
    }
    std::array<char, 65536> buffer{};
    for (ssize_t size = 0; socket >= 0 && (size = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0;) {
        const QByteArray line =
            QJsonDocument(fieldsOf(QByteArray(buffer.data(), size))).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return 0;
}
