#pragma once

#include <QString>

// Folders compared as the same place on disk: "." and ".." components and a trailing slash are
// dropped, and symbolic links are followed when the folder exists, so that a matter reached through
// a link and through its real path is one matter.
class FolderIdentity final
{
public:
    // The folder's canonical path when it exists, else its cleaned absolute path.
    static QString canonicalPath(const QString &folder);
    // Both name the same folder; two empty paths are not a folder and never match.
    static bool sameFolder(const QString &first, const QString &second);

    FolderIdentity() = delete;
};
