/*
 * Puts a document into a named folder under a matter's folder and gives back the path where it now
 * lies, or a message to show when it can't. The destination is settled first, so a refused folder
 * leaves the document untouched. A free file name is then sought there, and the document is
 * renamed if it already lies under that folder, otherwise copied with its original left in place.
 */
#include "intake/IntakeDocumentFiling.h"

#include "foundation/files/FileNameSanitizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QString extensionOf(const QString &source)
{
    // Only what follows the last dot counts: "scan.v2.PDF" gives "pdf".
    const QString suffix = QFileInfo(source).suffix().toLower();
    return suffix.isEmpty() ? QStringLiteral("pdf") : suffix;
}

QString baseNameOf(const QString &filename)
{
    QString name = filename;
    // A separator left in would point into another folder: "Lease 3/4" becomes "Lease 3-4".
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
        name.replace(separator, QLatin1Char('-'));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

// Whether something, a dangling link too, sits at `path`.
bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link to its target, so a dangling one is seen only by isSymLink().
    return info.exists() || info.isSymLink();
}

// The destination folder, made one folder at a time so that no link on the way is followed.
tl::expected<QString, QString> destinationFolder(const QString &matterFolder, const QString &folderName)
{
    const QStringList names = folderName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return tl::unexpected(QStringLiteral("No folder was named for the document."));
    QString folder = QDir::cleanPath(matterFolder);
    // A matter moved away is not made again here.
    if (!QFileInfo(folder).isDir())
        return tl::unexpected(QStringLiteral("The matter folder isn't there any more."));
    for (const QString &name : names) {
        if (!isSingleSafeName(name))
            return tl::unexpected(QStringLiteral("The folder name \u201C") + folderName
                                  + QStringLiteral("\u201D can't be used."));
        folder = folder + QLatin1Char('/') + name;
        const QFileInfo info(folder);
        // This test must precede isDir(), which follows a link and would accept one to a folder.
        if (info.isSymLink())
            return tl::unexpected(QStringLiteral("\u201C") + name
                                  + QStringLiteral("\u201D is a link to another place."));
        if (info.isDir())
            continue;
        // mkdir() makes one level only; the parent was checked or made by the turn before. Folders
        // already made stay if a later one fails.
        if (info.exists() || !QDir().mkdir(folder))
            return tl::unexpected(QStringLiteral("The folder \u201C") + name
                                  + QStringLiteral("\u201D couldn't be made."));
    }
    return folder;
}

} // namespace

tl::expected<QString, QString> fileIntakeDocument(const QString &source, const QString &matterFolder,
                                                  const QString &filename, const QString &folderName)
{
    const auto destination = destinationFolder(matterFolder, folderName);
    if (!destination)
        return tl::unexpected(destination.error());
    const QString extension = extensionOf(source);
    const QString base = baseNameOf(filename);
    const QString sourcePath = QDir::cleanPath(QFileInfo(source).absoluteFilePath());

    QString candidate = *destination + QLatin1Char('/') + base + QLatin1Char('.') + extension;
    // With "Will.pdf" taken, "Will (2).pdf" is tried, then "Will (3).pdf".
    for (int counter = 2; isTaken(candidate); ++counter) {
        // A document already under one of these names stays there, rather than gaining a higher
        // number each time it is filed.
        if (QDir::cleanPath(candidate) == sourcePath)
            return source;
        candidate = *destination + QLatin1Char('/') + base + QStringLiteral(" (") + QString::number(counter)
            + QStringLiteral(").") + extension;
    }

    QFile file(source);
    // The closing slash keeps "Bank" from matching a source in "Bank old".
    const bool inside = sourcePath.startsWith(*destination + QLatin1Char('/'));
    const bool filed = inside ? file.rename(candidate) : file.copy(candidate);
    if (!filed)
        return tl::unexpected(file.errorString());
    return candidate;
}
