#pragma once

#include <QString>
#include <QStringList>

// Runs a Python script with Debian's interpreter (python-docx and openpyxl at hand); returns its
// standard output and fails the test on a non-zero exit.
QString runPython(const QString &script, const QStringList &arguments = {});
