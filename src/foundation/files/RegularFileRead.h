#pragma once

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

// Reads a file that came from outside (a file a user or another program hands the application) only
// when it is a regular file of at most `maxBytes`: never through a symbolic link, and never a
// device, FIFO, socket or folder, which would block the reader or feed it without end. The
// failure is a description for the log ("not a regular file", "larger than 1048576 bytes", or the
// system's reason). Blocks only on the file itself; run it off the main thread.
tl::expected<QByteArray, QString> readRegularFile(const QString &path, qint64 maxBytes);
