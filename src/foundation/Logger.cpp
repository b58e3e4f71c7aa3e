#include "foundation/Logger.h"

#include "foundation/AppPaths.h"
#include "foundation/FileLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {
thread_local std::optional<QString> t_operationID;

QString newShortID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}
} // namespace

Logger &Logger::shared()
{
    static Logger logger;
    return logger;
}

Logger::Logger()
    : m_sessionID(newShortID()),
      m_fileLogger(std::make_unique<FileLogger>(QDir(AppPaths::appSupportDirectory()).filePath(QStringLiteral("Logs")),
                                                10000000, 5))
{
}

Logger::~Logger() = default;

void Logger::debug(const QString &message, std::source_location where)
{
    log(LogLevel::Debug, message, where);
}

void Logger::info(const QString &message, std::source_location where)
{
    log(LogLevel::Info, message, where);
}

void Logger::warning(const QString &message, std::source_location where)
{
    log(LogLevel::Warning, message, where);
}

void Logger::error(const QString &message, std::source_location where)
{
    log(LogLevel::Error, message, where);
}

void Logger::log(LogLevel level, const QString &message, std::source_location where)
{
    m_fileLogger->write(level, composeEntry(message, where));
}

QString Logger::sessionID() const
{
    return m_sessionID;
}

QString Logger::composeEntry(const QString &message, const std::source_location &where) const
{
    QString entry = QStringLiteral("[session:") + m_sessionID + QLatin1Char(']');
    if (t_operationID)
        entry += QStringLiteral(" [operation:") + *t_operationID + QLatin1Char(']');
    entry += QStringLiteral(" [") + QFileInfo(QString::fromUtf8(where.file_name())).fileName() + QLatin1Char(':')
        + QString::number(where.line()) + QStringLiteral("] ") + QString::fromUtf8(where.function_name())
        + QStringLiteral(" - ") + message;
    return entry;
}

void Logger::logLaunchContext(bool pythonReady, std::source_location where)
{
    info(QStringLiteral("Runtime context: pythonReady=") + (pythonReady ? QStringLiteral("true") : QStringLiteral("false")),
         where);
}

void Logger::flush()
{
    m_fileLogger->flush();
}

FileLogger &Logger::fileLogger()
{
    return *m_fileLogger;
}

std::optional<QString> Logger::currentOperationID()
{
    return t_operationID;
}

QString Logger::makeOperationID(const QString &prefix)
{
    QString cleaned;
    for (const QChar c : prefix.toLower())
        cleaned += c.isLetterOrNumber() ? c : QLatin1Char('-');
    while (cleaned.startsWith(QLatin1Char('-')))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(QLatin1Char('-')))
        cleaned.chop(1);
    return cleaned.isEmpty() ? newShortID() : cleaned + QLatin1Char('-') + newShortID();
}

Logger::OperationScope::OperationScope(std::optional<QString> operationID) : m_previous(t_operationID)
{
    t_operationID = std::move(operationID);
}

Logger::OperationScope::~OperationScope()
{
    t_operationID = std::move(m_previous);
}
