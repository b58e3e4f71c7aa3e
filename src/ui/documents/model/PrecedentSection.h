#pragma once

#include "ui/documents/model/PrecedentNode.h"

#include <QList>
#include <QString>
#include <QUuid>

// One row of the precedent browser: a folder or file inside a section, indented by its depth.
struct FlatPrecedentRow final
{
    PrecedentNodePtr node;
    int indentLevel = 0; // 0 for the section's direct entries, one more per folder level

    QUuid id() const { return node->id(); }
};

// One section of the precedent browser: a top-level folder with its visible rows, or "Other" for
// the files at the top level.
struct PrecedentSection final
{
    PrecedentNodePtr folder;
    QList<FlatPrecedentRow> rows;
    int matchCount = 0; // matching files while searching; 0 otherwise

    QUuid id() const { return folder->id(); }

    // The browser's sections over the tree's top level for a search text (trimmed and lower-cased;
    // blank means no search): one per top-level folder in order, then "Other" when top-level files
    // are shown. Without a search every folder is shown and a collapsed folder hides what is below
    // it; with one, only files whose display name holds the text, inside their folders shown open.
    static QList<PrecedentSection> sections(const QList<PrecedentNodePtr> &hierarchy, const QString &searchText);
};
