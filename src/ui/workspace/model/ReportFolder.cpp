#include "ui/workspace/model/ReportFolder.h"

#include "foundation/files/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::optional<QString> writeIntoReportFolder(const QString &root, const QString &folder, const QString &fileName,
                                             const QByteArray &data)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status
    { };
    if (::lstat(path.constData(), &status) != 0 && ::mkdir(path.constData(), 0777) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const auto written = writeFileAtomicallyWithin(root, QDir(folder).filePath(fileName), data);
    if (!written)
        return written.error().text();
    return std::nullopt;
}
