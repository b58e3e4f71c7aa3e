#include "engine/DocumentEngineFailure.h"

DocumentEngineFailure DocumentEngineFailure::file(const QString &description)
{
    return DocumentEngineFailure(FileFailure{description});
}

DocumentEngineFailure::Kind DocumentEngineFailure::kind() const
{
    switch (m_failure.index()) {
    case 0:
        return Kind::Engine;
    case 1:
        return Kind::Path;
    case 2:
        return Kind::File;
    default:
        return Kind::Decoding;
    }
}

QString DocumentEngineFailure::description() const
{
    if (const auto *engine = engineError())
        return engine->errorDescription();
    if (const auto *path = pathError())
        return PathSecurityValidator::description(*path);
    if (const auto *decoding = decodingError())
        return decoding->description();
    return std::get<FileFailure>(m_failure).description;
}
