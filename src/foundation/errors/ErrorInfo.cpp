#include "foundation/errors/ErrorInfo.h"

#include "foundation/errors/UserFacingError.h"

ErrorInfo ErrorInfo::from(const UserFacingError &error)
{
    ErrorInfo info;
    info.message = error.message;
    if (!error.recoverySuggestion.isEmpty())
        info.recoverySuggestions = {error.recoverySuggestion};
    return info;
}
