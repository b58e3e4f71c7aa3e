#include "templates/PrecedentListing.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/files/PrecedentExclusion.h"
#include "foundation/logging/Logger.h"
#include "foundation/text/UuidText.h"
#include "records/templates/MatterTemplate.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QObject>

#include <algorithm>

namespace {

PrecedentListing::Result listPrecedents(const QString &folder, const QString &templateName)
{
    if (!QFileInfo::exists(folder))
        return tl::unexpected(TemplateError::precedentsNotFound(templateName));
    const QStringList files = PrecedentListing::scanPrecedentFiles(folder);
    const QString rootPrefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QList<PrecedentFile> precedents;
    precedents.reserve(files.size());
    for (const QString &file : files) {
        const QFileInfo info(file);
        QString name = info.canonicalFilePath();
        if (name.isEmpty())
            name = info.absoluteFilePath();
        name.remove(rootPrefix);
        precedents.append(PrecedentFile{newUuidText(), name, file, precedentFileTypeFromPathExtension(info.suffix())});
    }
    return precedents;
}

} // namespace

QFuture<PrecedentListing::Result> PrecedentListing::getPrecedents(const MatterTemplate &matterTemplate,
                                                                  QObject *context, FutureSynchronizer &workers)
{
    const std::optional<QString> folder = matterTemplate.precedentsURL();
    if (!folder)
        return QtFuture::makeReadyFuture(Result(QList<PrecedentFile>{}));
    const QString name = matterTemplate.name;
    const QFuture<Result> listing = workers.run([folder = *folder, name] { return listPrecedents(folder, name); });
    return continueOnContext(context, listing, [name](const Result &result) {
        if (result)
            Logger::shared().debug(QStringLiteral("Found ") + QString::number(result->size())
                                   + QStringLiteral(" precedents for template: ") + name);
        return result;
    });
}

QStringList PrecedentListing::scanPrecedentFiles(const QString &folder)
{
    // Hidden entries are skipped, and hidden folders are not entered. A folder whose name ends in
    // a precedent extension is kept like a file.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    struct Entry
    {
        QString path;
        QList<uint> order;
    };
    QList<Entry> kept;
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (!isPrecedentExtension(info.suffix().toLower()))
            continue;
        if (PrecedentExclusion::isExcludedWithin(path, folder))
            continue;
        kept.append({path, path.normalized(QString::NormalizationForm_C).toUcs4()});
    }
    std::sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) {
        return std::lexicographical_compare(a.order.begin(), a.order.end(), b.order.begin(), b.order.end());
    });
    QStringList paths;
    paths.reserve(kept.size());
    for (const Entry &entry : std::as_const(kept))
        paths.append(entry.path);
    return paths;
}
