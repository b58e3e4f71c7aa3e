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
    case Kind::changedElsewhere:
        return QStringLiteral("The matter was saved on another computer since this window read it, and ") + reason;
    }
    return {};
}

MatterViewError MatterViewError::changedElsewhere(const QStringList &clashes, const QString &reason)
{
    if (!reason.isEmpty())
        return {Kind::changedElsewhere, reason, clashes};
    return {Kind::changedElsewhere,
            QStringLiteral("both changed ") + clashes.join(QStringLiteral(", "))
                + QStringLiteral(". Nothing was written, so neither change is lost: note your edits, close the matter "
                                 "and open it again to see the other change, then make your edits again."),
            clashes};
}
