#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One file of a matter's working documents, as one listing found it. Identified by `id`, which
// every listing makes new.
struct MatterDocument
{
    QUuid id;
    QString name; // the path below the listed folder ("Letters/Notice.docx"), or the bare file name
    QString path;
    QDateTime generatedDate; // the file's modification time, or the time of the listing
    QString fileType;        // the extension in lower case

    // The symbol shown for the document: "doc.text.fill" for docx and doc, "doc.fill" for pdf,
    // "tablecells.fill" for xlsx and xls, otherwise "doc".
    QString iconName() const;

    // The documents below `folder`, newest first: every visible file, subfolders included, whose
    // extension is docx, doc, pdf, xlsx, xls or rtf (any letter case). Files with the same time keep
    // the order of their paths. An empty list when nothing exists at `folder`; none when it exists
    // but cannot be walked as a folder. Touches the file system only: any thread.
    static std::optional<QList<MatterDocument>> listWorkingDocuments(const QString &folder, const QDateTime &now);

    bool operator==(const MatterDocument &) const = default;
};
