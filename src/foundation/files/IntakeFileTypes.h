#pragma once

#include <QString>
#include <QStringList>

// The files document intake takes in, told apart by their extension alone (the contents are not
// looked at): PDFs and the image formats intake reads.

// "jpg", "jpeg", "png", "heic", "heif", "tiff", lower case.
const QStringList &intakeImageExtensions();

// Whether the file's extension, in any letter case, is "pdf" or one of intakeImageExtensions().
bool isIntakeFile(const QString &path);
