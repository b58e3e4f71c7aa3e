#include "foundation/files/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BuildTree {

Location locateFrom(const QString &start)
{
    QDir dir(start);
    while (true) {
        QFile marker(dir.filePath(QLatin1String(kMarkerFileName)));
        if (marker.open(QIODevice::ReadOnly)) {
            // A source folder is an absolute path to an existing folder; anything else in the file is
            // not trusted to be one.
            const QString source = QString::fromUtf8(marker.read(4096)).trimmed();
            if (QDir::isAbsolutePath(source) && QFileInfo(source).isDir())
                return {dir.absolutePath(), QDir::cleanPath(source)};
            return {dir.absolutePath(), {}};
        }
        if (!dir.cdUp())
            return {};
    }
}

namespace {

const Location &location()
{
    // The executable's own folder without an application object (a test's static data may ask
    // before main runs).
    static const Location found = [] {
        const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return executable.isEmpty() ? Location{} : locateFrom(QFileInfo(executable).absolutePath());
    }();
    return found;
}

} // namespace

QString directory()
{
    return location().buildDirectory;
}

QString sourceDirectory()
{
    return location().sourceDirectory;
}

namespace {

QString below(const QString &top, QStringView relative)
{
    if (top.isEmpty())
        return {};
    return top + QLatin1Char('/') + relative;
}

} // namespace

QString sourcePath(QStringView relative)
{
    return below(location().sourceDirectory, relative);
}

QString buildPath(QStringView relative)
{
    return below(location().buildDirectory, relative);
}

} // namespace BuildTree
