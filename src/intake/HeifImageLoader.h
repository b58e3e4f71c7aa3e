#pragma once

#include <QImage>
#include <QString>

// Reads the primary picture of a HEIF file (the photographs phones save as .heic), turned upright as
// the file says. A null image when the file is no HEIF file or cannot be decoded. Safe on any thread.
QImage loadHeifImage(const QString &path);
