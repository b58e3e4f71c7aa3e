#include "foundation/files/AppPaths.h"
#include "foundation/files/BuildTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Overrides
{
    QMutex mutex;
    QString appSupport;
    QString resources;
    QString privateTemp;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

QString readOverride(QString Overrides::*member)
{
    QMutexLocker lock(&overrides().mutex);
    return overrides().*member;
}

void writeOverride(QString Overrides::*member, const QString &value)
{
    QMutexLocker lock(&overrides().mutex);
    overrides().*member = value;
}

} // namespace

QString AppPaths::appSupportDirectory()
{
    if (const QString o = readOverride(&Overrides::appSupport); !o.isEmpty())
        return o;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QDir(QDir::tempPath()).filePath(QLatin1String(kAppFolderName));
    return QDir(base).filePath(QLatin1String(kAppFolderName));
}

void AppPaths::setAppSupportDirectoryOverride(const QString &path)
{
    writeOverride(&Overrides::appSupport, path);
}

QString AppPaths::resourcesDirectory()
{
    if (const QString o = readOverride(&Overrides::resources); !o.isEmpty())
        return o;
    QString installed;
    if (QCoreApplication::instance()) {
        installed = QDir::cleanPath(
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/vellox")));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    // A build tree runs on the resources its build staged (the engine's bytecode compiled beside it).
    if (const QString build = BuildTree::directory(); !build.isEmpty()) {
        const QString staged = build + QStringLiteral("/resources");
        if (QFileInfo(staged).isDir())
            return staged;
    }
    if (const QString source = BuildTree::sourcePath(u"resources"); !source.isEmpty())
        return source;
    return installed;
}

void AppPaths::setResourcesDirectoryOverride(const QString &path)
{
    writeOverride(&Overrides::resources, path);
}

QString AppPaths::privateTempDirectory()
{
    QString dir = readOverride(&Overrides::privateTemp);
    if (dir.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
            dir = QDir(runtime).filePath(QStringLiteral("vellox"));
        else
            dir = QDir(QDir::tempPath()).filePath(QStringLiteral("vellox-%1").arg(getuid()));
    }
    const QByteArray native = QFile::encodeName(dir);
    ::mkdir(native.constData(), 0700);
    struct stat st
    { };
    // Refuse a folder someone else made (or a link planted in its place) in a shared temp folder.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        static const QString fallback = [] {
            QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vellox-XXXXXX"));
            return QFile::decodeName(::mkdtemp(pattern.data()));
        }();
        return fallback;
    }
    if ((st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
    return dir;
}

void AppPaths::setPrivateTempDirectoryOverride(const QString &path)
{
    writeOverride(&Overrides::privateTemp, path);
}

// The marker the test executables set for every process they start; it makes no process a test
// host (TestBaseUrl::isUnitTestHost() and the test launch flags decide that).
bool AppPaths::isRunningUnitTests()
{
    return qEnvironmentVariable("VELLOX_UNIT_TEST") == QLatin1String("1");
}
