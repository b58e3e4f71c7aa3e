#pragma once

#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

// The lines the logger writes to app.log from the moment of construction on.
class LogCapture final
{
public:
    LogCapture()
    {
        Logger::shared().flush();
        m_path = Logger::shared().fileLogger().logFileURL();
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_start = QFileInfo(m_path).size();
    }

    QStringList lines() const
    {
        Logger::shared().flush();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Lines whose message ends with `message` at the given level ("INFO", "WARNING", "ERROR").
    int count(const QString &level, const QString &message) const
    {
        int n = 0;
        for (const QString &line : lines()) {
            if (line.contains(QStringLiteral("] [") + level + QStringLiteral("] "))
                && line.endsWith(QStringLiteral(" - ") + message))
                ++n;
        }
        return n;
    }

    bool contains(const QString &fragment) const
    {
        for (const QString &line : lines()) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }

private:
    QString m_path;
    qint64 m_start = 0;
};

// Creates the logger before any test redirects the application-support folder, so that app.log
// lives in the test run's own data folder for the whole run.
class LoggerFirstEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { Logger::shared(); }
};
inline ::testing::Environment *const g_loggerFirstEnvironment =
    ::testing::AddGlobalTestEnvironment(new LoggerFirstEnvironment);
