#include "ui/documents/model/PrecedentTree.h"

#include "foundation/files/PrecedentExclusion.h"
#include "templates/PrecedentListing.h"
#include "templates/model/PrecedentFileType.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>

#include <algorithm>

namespace {

QList<PrecedentNodeData> scanFolder(const QString &folder, const QString &precedentsRoot, const QCollator &collator)
{
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    std::stable_sort(entries.begin(), entries.end(), [&collator](const QFileInfo &a, const QFileInfo &b) {
        const bool aFolder = a.isDir() && !a.isSymLink();
        const bool bFolder = b.isDir() && !b.isSymLink();
        if (aFolder != bFolder)
            return aFolder;
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });

    QList<PrecedentNodeData> nodes;
    for (const QFileInfo &entry : std::as_const(entries)) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir()) {
            // A linked folder is not entered, as the flat list does not enter it either.
            if (entry.isSymLink())
                continue;
            // The "_" makes the folder's own name count as a folder name.
            if (PrecedentExclusion::isExcludedWithin(path + QStringLiteral("/_"), precedentsRoot))
                continue;
            QList<PrecedentNodeData> children = scanFolder(path, precedentsRoot, collator);
            if (children.isEmpty())
                continue;
            nodes.append(PrecedentNodeData{entry.fileName(), path, true, std::move(children)});
            continue;
        }
        if (!isPrecedentExtension(entry.suffix().toLower()))
            continue;
        if (PrecedentExclusion::isExcludedWithin(path, precedentsRoot))
            continue;
        nodes.append(PrecedentNodeData{entry.completeBaseName(), path, false, {}});
    }
    return nodes;
}

} // namespace

QList<PrecedentNodeData> PrecedentTree::scan(const QString &folder)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString root = QFileInfo(folder).absoluteFilePath();
    return scanFolder(root, root, collator);
}

QStringList PrecedentTree::listFiles(const QString &folder)
{
    return PrecedentListing::scanPrecedentFiles(folder);
}
