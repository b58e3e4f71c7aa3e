#include "ui/workspace/model/MatterViewError.h"

QString MatterViewError::description() const
{
    switch (kind) {
    case Kind::noMetadataLoaded:
        return QStringLiteral("No matter loaded");
    case Kind::actionFailed:
        return QStringLiteral("Action failed: ") + reason;
    }
    return {};
}
