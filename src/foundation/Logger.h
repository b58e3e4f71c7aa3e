#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class FileLogger;

enum class LogLevel { Debug, Info, Warning, Error };

// The one logging service. Every line goes to the system journal at once and, through a background
// serial queue, to Logs/app.log in the application-support folder. Each line carries the launch
// identifier, the bound operation identifier (if any) and the call site.
//
//   Logger::shared().info(QStringLiteral("Saved %1").arg(path));
class Logger final
{
public:
    static Logger &shared();

    void debug(const QString &message, std::source_location where = std::source_location::current());
    void info(const QString &message, std::source_location where = std::source_location::current());
    void warning(const QString &message, std::source_location where = std::source_location::current());
    void error(const QString &message, std::source_location where = std::source_location::current());
    void log(LogLevel level, const QString &message, std::source_location where = std::source_location::current());

    // The launch identifier: 8 lower-case hexadecimal digits, fixed for the life of the process.
    QString sessionID() const;

    // Writes the start-up line describing the runtime.
    void logLaunchContext(bool pythonReady, std::source_location where = std::source_location::current());

    // Returns once every line queued before the call is on disk (at once when called from the queue).
    void flush();

    // The operation identifier bound to the running thread, if any.
    static std::optional<QString> currentOperationID();
    // A new operation identifier: the cleaned prefix, "-" and 8 hexadecimal digits.
    static QString makeOperationID(const QString &prefix);

    // Binds an operation identifier to the current thread for the scope's lifetime (restoring the
    // previous one after). Work handed to another thread takes the identifier along by opening its
    // own scope with currentOperationID().
    class OperationScope final
    {
    public:
        explicit OperationScope(std::optional<QString> operationID);
        ~OperationScope();
        OperationScope(const OperationScope &) = delete;
        OperationScope &operator=(const OperationScope &) = delete;

    private:
        std::optional<QString> m_previous;
    };

    // Composes the entry for one call site (everything but the time and level of the file line).
    QString composeEntry(const QString &message, const std::source_location &where) const;

    // The file writer (exposed for tests and the diagnostics export).
    FileLogger &fileLogger();

    ~Logger();

private:
    Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    QString m_sessionID;
    std::unique_ptr<FileLogger> m_fileLogger;
};
