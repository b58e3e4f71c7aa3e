#pragma once

#include <QString>

#include <tl/expected.hpp>

// Files a reviewed document into the matter: into `folderName` (one or more folder names joined by
// "/", made when missing) inside `matterFolder`, as `filename` with "/", ":" and "\" turned into "-"
// and white space trimmed ("Document" when nothing is left), with the source's extension in lower
// case ("pdf" when it has none). A taken name is numbered "Passport (2).pdf", "Passport (3).pdf"...;
// nothing is replaced. A source already inside the destination folder (or below it) is moved, any
// other is copied; a source that is the destination itself is left alone. The filed document's
// path, or the file system's reason. A missing matter folder, a folder name that would leave the
// matter folder, and a symbolic link on the way to the destination are refused: nothing is written
// through a link.
// Blocking: run it on a worker.
tl::expected<QString, QString> fileIntakeDocument(const QString &source, const QString &matterFolder,
                                                  const QString &filename, const QString &folderName);
