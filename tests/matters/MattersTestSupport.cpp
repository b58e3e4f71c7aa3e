#include "MattersTestSupport.h"

#include "foundation/files/AppPaths.h"
#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the process logger over a folder that lives as long as the test program.
class LoggerEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        AppPaths::setAppSupportDirectoryOverride(m_dir->path());
        Logger::shared();
        AppPaths::setAppSupportDirectoryOverride({});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

[[maybe_unused]] ::testing::Environment *const g_loggerEnvironment =
    ::testing::AddGlobalTestEnvironment(new LoggerEnvironment);

QByteArray logContents()
{
    Logger::shared().flush();
    QFile file(Logger::shared().fileLogger().logFileURL());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

LogCapture::LogCapture() : m_start(logContents().size()) { }

QStringList LogCapture::lines() const
{
    return QString::fromUtf8(logContents().mid(m_start)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int LogCapture::count(const QString &level, const QString &message) const
{
    int found = 0;
    const QString levelTag = QStringLiteral("[") + level + QStringLiteral("]");
    for (const QString &line : lines()) {
        if (line.contains(levelTag) && line.endsWith(QStringLiteral(" - ") + message))
            ++found;
    }
    return found;
}

bool LogCapture::contains(const QString &level, const QString &message) const
{
    return count(level, message) > 0;
}

QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

bool LogCapture::containsPrefix(const QString &level, const QString &prefix) const
{
    const QString levelTag = QStringLiteral("[") + level + QStringLiteral("]");
    for (const QString &line : lines()) {
        if (line.contains(levelTag) && line.contains(QStringLiteral(" - ") + prefix))
            return true;
    }
    return false;
}
