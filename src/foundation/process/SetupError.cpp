/*
 * Builds the setup check's errors through one factory per kind, each filling just the fields its
 * kind uses, and turns them into text by switching on that kind, once for logs and once for the
 * user.
 */
#include "foundation/process/SetupError.h"

namespace {

// The first `count` characters, never splitting a surrogate pair.
QString leadingCharacters(const QString &text, qsizetype count)
{
    // Past this return the text is longer than `count`, which keeps the index below in range.
    if (text.size() <= count)
        return text;
    // With `count` 500, a high surrogate at index 499 has its partner at 500, so 499 UTF-16 units
    // are kept.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

SetupError::SetupError(Kind kind, QString details, QString command, QString output)
    : m_kind(kind), m_details(std::move(details)), m_command(std::move(command)), m_output(std::move(output))
{ }

SetupError SetupError::pipInstallFailed(const QString &details)
{
    return SetupError(Kind::PipInstallFailed, details, {}, {});
}

SetupError SetupError::commandFailed(const QString &command, const QString &output)
{
    return SetupError(Kind::CommandFailed, {}, command, output);
}

SetupError SetupError::requirementsNotFound()
{
    return SetupError(Kind::RequirementsNotFound, {}, {}, {});
}

QString SetupError::description() const
{
    switch (m_kind) {
    case Kind::PipInstallFailed:
        return QStringLiteral("Failed to install Python packages: ") + m_details;
    case Kind::CommandFailed:
        return QStringLiteral("Command '") + m_command + QStringLiteral("' failed: ") + m_output;
    case Kind::RequirementsNotFound:
        return QStringLiteral("Required Python packages not found in application bundle");
    }
    // Reached only if `m_kind` holds none of the enumerators.
    return {};
}

QString SetupError::failureText() const
{
    switch (m_kind) {
    case Kind::PipInstallFailed:
        return QStringLiteral("Failed to verify required packages.\n\nDetails: ") + m_details;
    case Kind::CommandFailed:
        // Omits the command and cuts the output, both of which description() gives whole.
        return QStringLiteral("Setup encountered an error.\n\nDetails: ") + leadingCharacters(m_output, 500);
    case Kind::RequirementsNotFound:
        return QStringLiteral("The application package appears to be corrupted. Please re-download Vellox Devoz.");
    }
    return {};
}
