#pragma once

#include <QString>

#include <optional>

// The matter folder a file or folder chosen in the file manager belongs to, for a new document.
namespace MatterFolderLocator {

// The first that holds: the item holds a matter metadata file; its parent does; its grandparent
// does; "Working Documents" or "Correspondence" exists in its parent (then the parent); or in the
// item itself. Parents are taken from the path's text, links unresolved. None otherwise.
std::optional<QString> matterFolder(const QString &item);

} // namespace MatterFolderLocator
