#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes `data` as `fileName` into `folder` below `root` with the atomic writer, first creating the
// folder when nothing is there (the matter folder above it must exist); the failure's description,
// or nothing. Runs on a worker.
std::optional<QString> writeIntoReportFolder(const QString &root, const QString &folder, const QString &fileName,
                                             const QByteArray &data);
