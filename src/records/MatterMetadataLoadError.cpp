#include "records/MatterMetadataLoadError.h"

QString MatterMetadataLoadError::description() const
{
    if (const MatterMetadataError *error = metadataError())
        return error->errorDescription();
    return fileError()->description();
}
