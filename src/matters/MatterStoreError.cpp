#include "matters/MatterStoreError.h"

std::optional<MatterManagerError> MatterStoreError::managerError() const
{
    if (const auto *error = std::get_if<MatterManagerError>(&m_error))
        return *error;
    return std::nullopt;
}

std::optional<ConfigurationError> MatterStoreError::configurationError() const
{
    if (const auto *error = std::get_if<ConfigurationError>(&m_error))
        return *error;
    return std::nullopt;
}

std::optional<MatterNumberError> MatterStoreError::numberError() const
{
    if (const auto *error = std::get_if<MatterNumberError>(&m_error))
        return *error;
    return std::nullopt;
}

bool MatterStoreError::is(MatterManagerError::Kind kind) const
{
    const auto error = managerError();
    return error && error->kind() == kind;
}

QString MatterStoreError::description() const
{
    return std::visit([](const auto &error) { return error.description(); }, m_error);
}

QString MatterStoreError::recoverySuggestion() const
{
    if (const auto error = managerError())
        return error->recoverySuggestion();
    if (const auto error = configurationError())
        return error->recoverySuggestion();
    if (const auto *failure = std::get_if<FileSystemFailure>(&m_error))
        return failure->error.recoverySuggestion;
    return {};
}
