#include "foundation/files/RegularFileRead.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tl::expected<QByteArray, QString> readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    // Not blocking: opening a FIFO waits for a writer otherwise. No link followed.
    const int file = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        if (errno == ELOOP)
            return tl::unexpected(QStringLiteral("not a regular file (a symbolic link)"));
        return tl::unexpected(qt_error_string(errno));
    }
    const auto closeFile = qScopeGuard([file] { ::close(file); });
    struct stat status
    { };
    if (::fstat(file, &status) != 0)
        return tl::unexpected(qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return tl::unexpected(QStringLiteral("not a regular file"));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (status.st_size > maxBytes)
        return tl::unexpected(tooLarge);
    // The size can change under the reader: read at most one byte more than allowed.
    QByteArray data;
    data.resize(qsizetype(maxBytes + 1));
    qint64 total = 0;
    while (total < maxBytes + 1) {
        const ssize_t got = ::read(file, data.data() + total, size_t(maxBytes + 1 - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return tl::unexpected(qt_error_string(errno));
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxBytes)
        return tl::unexpected(tooLarge);
    data.truncate(qsizetype(total));
    return data;
}
