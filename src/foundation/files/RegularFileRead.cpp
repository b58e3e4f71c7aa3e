#include "foundation/files/RegularFileRead.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The room a buffer that is full grows to at least.
constexpr qint64 kFirstGrowth = 4096;

} // namespace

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
    // The size can change under the reader: read at most one byte more than allowed. The buffer
    // holds the size the file has now and that one byte; it grows only for a file that grew (or whose
    // size the system does not give). A buffer of the whole bound would be a mapping of 8 MiB made
    // and unmade for every file, which over 50,000 matters' files keeps a processor busy.
    const qint64 limit = maxBytes + 1;
    QByteArray data;
    data.resize(qsizetype(std::min(limit, qint64(status.st_size) + 1)));
    qint64 total = 0;
    while (total < limit) {
        if (total == data.size())
            data.resize(qsizetype(std::min(limit, std::max(total * 2, kFirstGrowth))));
        const ssize_t got = ::read(file, data.data() + total, size_t(data.size() - total));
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
