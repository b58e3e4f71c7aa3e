#include "ui/documents/model/PrecedentTree.h"

#include "foundation/files/PrecedentExclusion.h"
#include "records/templates/PrecedentFileType.h"
#include "templates/PrecedentListing.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>

#include <algorithm>
#include <vector>

namespace {

struct Entry
{
    QFileInfo info;
    bool isFolder = false; // a linked folder counts as none: it is not entered
};

QList<PrecedentNodeData> scanFolder(const QString &folder, const QCollator &collator)
{
    const QFileInfoList listed = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    std::vector<Entry> entries;
    entries.reserve(listed.size());
    for (const QFileInfo &info : listed)
        entries.push_back({info, info.isDir() && !info.isSymLink()});
    std::stable_sort(entries.begin(), entries.end(), [&collator](const Entry &a, const Entry &b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return collator.compare(a.info.fileName(), b.info.fileName()) < 0;
    });

    QList<PrecedentNodeData> nodes;
    for (const Entry &sorted : entries) {
        const QFileInfo &entry = sorted.info;
        const QString path = entry.absoluteFilePath();
        if (entry.isDir()) {
            // A linked folder is not entered, as the flat list does not enter it either.
            if (!sorted.isFolder)
                continue;
            // The folders above were judged on the way down; the "_" makes this folder's own name
            // count as a folder name.
            if (PrecedentExclusion::isExcluded(QString(entry.fileName() + QStringLiteral("/_"))))
                continue;
            QList<PrecedentNodeData> children = scanFolder(path, collator);
            if (children.isEmpty())
                continue;
            nodes.append(PrecedentNodeData{entry.fileName(), path, true, std::move(children)});
            continue;
        }
        if (!isPrecedentExtension(entry.suffix().toLower()))
            continue;
        // Its folders were judged on the way down: only its own name is left to judge.
        if (PrecedentExclusion::isExcluded(entry.fileName()))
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
    return scanFolder(QFileInfo(folder).absoluteFilePath(), collator);
}

QStringList PrecedentTree::listFiles(const QString &folder)
{
    return PrecedentListing::scanPrecedentFiles(folder);
}
