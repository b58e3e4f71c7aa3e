#pragma once

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

// Who may read a file once written.
enum class FileAccess {
    Default,   // as the process's file-creation mask allows
    OwnerOnly, // only this user (0600)
};

// The one way this system writes a file: `data` goes to a temporary file beside `path` that is
// then renamed into place, so a reader sees either the old file or the new one, never half of one.
// A symbolic link at `path` is refused (never written through). On failure the old file is left as
// it was and the system's description of the failure is returned.
tl::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data,
                                                FileAccess access = FileAccess::Default);
