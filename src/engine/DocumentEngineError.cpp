#include "engine/DocumentEngineError.h"

DocumentEngineError::DocumentEngineError(Kind kind, std::int32_t exitCode, QString stderrText, int seconds)
    : m_kind(kind), m_exitCode(exitCode), m_stderr(std::move(stderrText)), m_seconds(seconds)
{ }

DocumentEngineError DocumentEngineError::pythonError(std::int32_t exitCode, const QString &stderrText)
{
    return DocumentEngineError(Kind::PythonError, exitCode, stderrText, 0);
}

DocumentEngineError DocumentEngineError::timeout(int seconds)
{
    return DocumentEngineError(Kind::Timeout, 0, {}, seconds);
}

DocumentEngineError DocumentEngineError::pythonNotFound()
{
    return DocumentEngineError(Kind::PythonNotFound, 0, {}, 0);
}

DocumentEngineError DocumentEngineError::engineNotFound()
{
    return DocumentEngineError(Kind::EngineNotFound, 0, {}, 0);
}

DocumentEngineError DocumentEngineError::cancelled()
{
    return DocumentEngineError(Kind::Cancelled, 0, {}, 0);
}

QString DocumentEngineError::errorDescription() const
{
    switch (m_kind) {
    case Kind::PythonError:
        return QStringLiteral("Python engine failed (exit code %1): ").arg(m_exitCode) + m_stderr;
    case Kind::Timeout:
        return QStringLiteral("Document engine timed out after %1 seconds").arg(m_seconds);
    case Kind::PythonNotFound:
        return QStringLiteral("Python not found. Please ensure Python 3 is installed.");
    case Kind::EngineNotFound:
        return QStringLiteral("Document engine not found in app bundle");
    case Kind::Cancelled:
        return QStringLiteral("Document generation was cancelled");
    }
    return {};
}

std::optional<QString> DocumentEngineError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::PythonError:
        return QStringLiteral("Check the logs for details. The Python engine may be missing dependencies.");
    case Kind::Timeout:
        return QStringLiteral("The operation may involve too many documents or very large templates. "
                              "Try rendering fewer documents at once.");
    case Kind::PythonNotFound:
        return QStringLiteral("Install Python 3 with your package manager: sudo apt install python3");
    case Kind::EngineNotFound:
        return QStringLiteral("Reinstall the application.");
    case Kind::Cancelled:
        return std::nullopt;
    }
    return std::nullopt;
}

QString DocumentEngineError::chunkFailureMessage() const
{
    if (m_kind == Kind::PythonError)
        return QStringLiteral("Python engine failed (exit code %1)").arg(m_exitCode);
    return errorDescription();
}

std::optional<QString> trimmedEngineMessage(const DocumentEngineError &error)
{
    if (error.kind() != DocumentEngineError::Kind::PythonError)
        return std::nullopt;
    const QString trimmed = error.stderrText().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
