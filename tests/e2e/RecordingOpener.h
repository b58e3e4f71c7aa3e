#pragma once

#include "RunningApplication.h"

#include "foundation/files/AtomicFile.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A recording xdg-open first on the PATH of the application it starts: every URL the application
// hands to the desktop is written, a line each, to record().
class RecordingOpener final
{
public:
    RecordingOpener()
    {
        const QString opener = m_stub.filePath(QStringLiteral("xdg-open"));
        EXPECT_TRUE(writeFileAtomically(
                        opener, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(record()).toUtf8())
                        .has_value());
        EXPECT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Starts `app` with the recording opener ahead of the desktop's.
    bool start(RunningApplication &app)
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_stub.path()) + ':' + path);
        const bool started = app.start();
        qputenv("PATH", path);
        return started;
    }

    QString record() const { return m_stub.filePath(QStringLiteral("opened.txt")); }
    // What was opened so far.
    QString opened() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_stub;
};
