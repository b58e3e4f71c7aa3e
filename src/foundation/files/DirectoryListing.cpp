#include "foundation/files/DirectoryListing.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>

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
