#include "records/MatterMetadataError.h"

QString MatterMetadataError::errorDescription() const
{
    switch (kind) {
    case Kind::fileNotFound:
        return QStringLiteral("Matter metadata not found in: ") + detail;
    case Kind::invalidFormat:
        return QStringLiteral("Invalid metadata format: ") + detail;
    case Kind::saveFailed:
        return QStringLiteral("Failed to save metadata: ") + detail;
    case Kind::invalidData:
        break;
    }
    return QStringLiteral("Invalid metadata: ") + detail;
}

QString MatterMetadataError::recoverySuggestion() const
{
    switch (kind) {
    case Kind::fileNotFound:
        return QStringLiteral("This may not be a valid matter folder. Check that a matter metadata file exists "
                              "({number}-matter.json or matter.json).");
    case Kind::invalidFormat:
        return QStringLiteral("The metadata file may be corrupted. Try creating a new matter.");
    case Kind::saveFailed:
        return QStringLiteral("Check file permissions and disk space.");
    case Kind::invalidData:
        break;
    }
    return QStringLiteral("Ensure all required fields are provided.");
}
