#pragma once

#include "engine/DocumentEngineFailure.h"
#include "engine/RenderResult.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the generations from the open matter share: whether one may start, and how they read the
// document engine's answer.
namespace RenderOutcome {

// Why a generation cannot start: the matter is read-only, has no folder or, when `hasTemplate` is
// given, no template; none when it can.
std::optional<QString> generationRefusal(bool readOnly, const QString &matterFolder,
                                         std::optional<bool> hasTemplate = std::nullopt);
// The run was stopped by its cancellation.
bool isCancellation(const DocumentEngineFailure &failure);
// The paths the engine wrote its documents to, in its order. The engine never replaces a file: a
// name already taken is written as "<name> (2)" and so on, so only these paths name what was made.
QStringList writtenDocuments(const RenderResult &result);

} // namespace RenderOutcome
