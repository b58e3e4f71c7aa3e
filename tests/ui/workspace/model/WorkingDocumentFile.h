#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Writes `contents` as the file `name` below the matter folder's "Working Documents", last changed at
// `modified`; gives its path.
inline QString writeWorkingDocument(const QString &matterFolder, const QString &name, const QByteArray &contents,
                                    const QDateTime &modified)
{
    const QString path = matterFolder + QStringLiteral("/Working Documents/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(contents);
    // Written out first, so that closing the file leaves the time as set.
    out.flush();
    out.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}
