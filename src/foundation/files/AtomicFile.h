#pragma once

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

// Writes `data` to `path` through a temporary file beside it that is then renamed into place, so a
// reader sees either the old file or the new one, never half of one. On failure the old file is
// left as it was and the system's description of the failure is returned.
tl::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data);
