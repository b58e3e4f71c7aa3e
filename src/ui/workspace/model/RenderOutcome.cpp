#include "ui/workspace/model/RenderOutcome.h"

#include "ui/workspace/model/MatterViewError.h"

namespace RenderOutcome {

std::optional<QString> generationRefusal(bool readOnly, const QString &matterFolder, std::optional<bool> hasTemplate)
{
    if (readOnly)
        return MatterViewError::readOnly().description();
    if (matterFolder.isEmpty())
        return QStringLiteral("No matter folder");
    if (hasTemplate == false)
        return QStringLiteral("No template loaded");
    return std::nullopt;
}

bool isCancellation(const DocumentEngineFailure &failure)
{
    const DocumentEngineError *error = failure.engineError();
    return error && error->kind() == DocumentEngineError::Kind::Cancelled;
}

QStringList writtenDocuments(const RenderResult &result)
{
    QStringList written;
    for (const GeneratedDocument &document : result.generated) {
        if (document.success && !document.output.isEmpty())
            written.append(document.output);
    }
    return written;
}

} // namespace RenderOutcome
