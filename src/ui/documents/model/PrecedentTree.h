#pragma once

#include "ui/documents/model/PrecedentNode.h"

#include <QList>
#include <QString>
#include <QStringList>

// The precedents of one pack's precedents folder, read from disk: the browser's tree and the flat
// list of every precedent file. A precedent is a .docx, .xlsx, .rtf, .doc or .pdf file (extension in
// any letter case) that is neither hidden nor superseded (PrecedentExclusion, judged below the
// precedents folder). Both scans are safe on any thread and never fail: what cannot be read counts
// as empty.
class PrecedentTree final
{
public:
    // The tree under `folder`: in every folder, sub-folders first, then files, each group by name
    // in the locale's case-insensitive order (ties keep the listing's order). Folders that hold no
    // precedent at any depth, and folders reached through a symbolic link, are left out.
    static QList<PrecedentNodeData> scan(const QString &folder);

    // Every precedent file under `folder` at any depth, in code-point order of the path.
    static QStringList listFiles(const QString &folder);

    PrecedentTree() = delete;
};
