#pragma once

#include "engine/DocumentEngineError.h"
#include "engine/DocumentEngineFailure.h"

#include <QString>

// What the document wizard's rendering runs share: where they write, and how a stopped run is told
// from a failed one.
namespace DocumentRunParts {

// The folder of the matter the rendered documents are written to.
inline const QString kWorkingDocuments = QStringLiteral("Working Documents");

// Whether `failure` is an engine run that was cancelled rather than one that failed.
inline bool isCancellation(const DocumentEngineFailure &failure)
{
    const DocumentEngineError *engineError = failure.engineError();
    return engineError && engineError->kind() == DocumentEngineError::Kind::Cancelled;
}

} // namespace DocumentRunParts
