#pragma once

#include "foundation/errors/ErrorInfo.h"

#include <QString>

struct MatterMetadataError;
class MatterMetadataLoadError;

// The banner record for a matter that could not be loaded: from its metadata error, from the
// description of any other error, or with no error at all.
ErrorInfo matterLoadFailure(const MatterMetadataError &error);
ErrorInfo matterLoadFailure(const MatterMetadataLoadError &error);
ErrorInfo matterLoadFailure(const QString &otherErrorDescription);
ErrorInfo matterLoadFailure();
