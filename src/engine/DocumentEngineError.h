#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How a run of the document engine failed, with the texts the user sees.
class DocumentEngineError final
{
public:
    enum class Kind {
        PythonError,
        Timeout,
        PythonNotFound,
        EngineNotFound,
        Cancelled
    };

    // The engine exited with a non-zero status (or could not be started: -1, or left no answer: 0);
    // `stderrText` is the engine's standard error or the bridge's own message.
    static DocumentEngineError pythonError(std::int32_t exitCode, const QString &stderrText);
    static DocumentEngineError timeout(int seconds);
    static DocumentEngineError pythonNotFound();
    static DocumentEngineError engineNotFound();
    static DocumentEngineError cancelled();

    Kind kind() const { return m_kind; }
    std::int32_t exitCode() const { return m_exitCode; }
    QString stderrText() const { return m_stderr; }
    int seconds() const { return m_seconds; }

    QString errorDescription() const;
    // None for `cancelled`.
    std::optional<QString> recoverySuggestion() const;
    // The short text kept for one failed render call: the exit code without the engine's text.
    QString chunkFailureMessage() const;

    bool operator==(const DocumentEngineError &) const = default;

private:
    DocumentEngineError(Kind kind, std::int32_t exitCode, QString stderrText, int seconds);

    Kind m_kind;
    std::int32_t m_exitCode = 0;
    QString m_stderr;
    int m_seconds = 0;
};

// The engine's own message of a `pythonError`, trimmed; none when it is blank or for other cases.
std::optional<QString> trimmedEngineMessage(const DocumentEngineError &error);
