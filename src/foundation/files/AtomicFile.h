#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

// Who may read a file once written.
enum class FileAccess {
    Default,   // as the process's file-creation mask allows; an existing file keeps its permissions
    OwnerOnly, // only this user (0600)
};

// The one way this system writes a file: `data` goes to a temporary file beside `path` that is
// flushed to disk and then renamed into place, so a reader sees either the old file or the new one,
// never half of one. A symbolic link at `path` is refused (never written through). On failure the
// old file is left as it was and the failure is returned as the user is to be told it.
//
// Temporary items carry one recognisable name (temporaryItemName()); those that an interrupted
// write left behind are removed by the next write in the same folder once they are older than
// kStaleTemporaryItemSeconds.
tl::expected<void, UserFacingError> writeFileAtomically(const QString &path, const QByteArray &data,
                                                        FileAccess access = FileAccess::Default);

// As writeFileAtomically(), for a file inside a shared folder tree: `path` must lie below `root`,
// and the target and every folder between `root` and it are refused when they are symbolic links
// (another machine syncing the tree can plant one). The folders are walked without following links,
// so a link planted while the write runs is refused too. The root itself may be a link.
tl::expected<void, UserFacingError> writeFileAtomicallyWithin(const QString &root, const QString &path,
                                                              const QByteArray &data,
                                                              FileAccess access = FileAccess::Default);

// Interrupted writes leave items named ".vellox-tmp-" followed by random letters and digits.
constexpr auto kTemporaryItemPrefix = ".vellox-tmp-";
constexpr int kStaleTemporaryItemSeconds = 600;

// A fresh name of that pattern (the caller creates the item exclusively).
QString temporaryItemName();
bool isTemporaryItemName(const QString &name);
// Removes the temporary items (files, or folders with their contents) directly in `folder` whose
// last change is more than kStaleTemporaryItemSeconds ago. Links are removed, never followed.
// Failures are ignored: the next write tries again.
void removeStaleTemporaryItems(const QString &folder);
