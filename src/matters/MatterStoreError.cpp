#include "matters/MatterStoreError.h"

std::optional<MatterManagerError> MatterStoreError::managerError() const
{
    if (const auto *error = std::get_if<MatterManagerError>(&m_error))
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
    if (const auto error = managerError())
        return error->description();
    return std::get<FileSystemFailure>(m_error).description;
}

QString MatterStoreError::recoverySuggestion() const
{
    if (const auto error = managerError())
        return error->recoverySuggestion();
    return {};
}
