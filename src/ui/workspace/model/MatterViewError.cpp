#include "ui/workspace/model/MatterViewError.h"

QString MatterViewError::description() const
{
    switch (kind) {
    case Kind::noMetadataLoaded:
        return QStringLiteral("No matter loaded");
    case Kind::actionFailed:
        return QStringLiteral("Action failed: ") + reason;
    case Kind::readOnly:
        return QStringLiteral("This matter is read-only — another computer is editing it");
    }
    return {};
}
