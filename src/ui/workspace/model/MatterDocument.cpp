#include "ui/workspace/model/MatterDocument.h"

#include "foundation/files/DirectoryListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <algorithm>

QString MatterDocument::iconName() const
{
    const QString type = fileType.toLower();
    if (type == QLatin1String("docx") || type == QLatin1String("doc"))
        return QStringLiteral("doc.text.fill");
    if (type == QLatin1String("pdf"))
        return QStringLiteral("doc.fill");
    if (type == QLatin1String("xlsx") || type == QLatin1String("xls"))
        return QStringLiteral("tablecells.fill");
    return QStringLiteral("doc");
}

std::optional<QList<MatterDocument>> MatterDocument::listWorkingDocuments(const QString &folder, const QDateTime &now)
{
    static const QStringList kTypes{QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("pdf"),
                                    QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("rtf")};
    const QFileInfo root(folder);
    if (!root.exists() && !root.isSymLink())
        return QList<MatterDocument>{};
    if (!root.isDir() || !root.isReadable() || !root.isExecutable())
        return std::nullopt;

    // The walk's own order depends on the file system; paths in order make equal dates come out the
    // same way every time. The walk's file information already holds what the filter read, so each
    // file is looked at once.
    QList<QFileInfo> entries;
    QDirIterator walk(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(walk.nextFileInfo());
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.filePath() < b.filePath(); });

    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    QList<MatterDocument> documents;
    documents.reserve(entries.size());
    for (const QFileInfo &info : std::as_const(entries)) {
        const QString type = info.suffix().toLower();
        if (!kTypes.contains(type))
            continue;
        const QString absolute = info.absoluteFilePath();
        MatterDocument document;
        document.id = QUuid::createUuid();
        document.name = absolute.startsWith(prefix) ? absolute.mid(prefix.size()) : info.fileName();
        document.path = absolute;
        const QDateTime modified = fileModificationTimeUtc(absolute);
        document.generatedDate = modified.isValid() ? modified : now;
        document.fileType = type;
        documents.append(document);
    }
    std::stable_sort(documents.begin(), documents.end(), [](const MatterDocument &a, const MatterDocument &b) {
        return a.generatedDate > b.generatedDate;
    });
    return documents;
}
