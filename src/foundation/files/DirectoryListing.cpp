#include "foundation/files/DirectoryListing.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

tl::expected<QStringList, int> listDirectoryNames(const QString &folder, bool includeHidden)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return tl::make_unexpected(errno);
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (!includeHidden && name.startsWith(QLatin1Char('.')))
            continue;
        names.append(name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        return tl::make_unexpected(readError);
    return names;
}

QDateTime fileModificationTimeUtc(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const qint64 msecs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}
