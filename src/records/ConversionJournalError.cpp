#include "records/ConversionJournalError.h"

QString ConversionJournalError::description() const
{
    switch (kind) {
    case Kind::illegalTransition:
        return QStringLiteral("Illegal conversion journal transition from ") + rawValue(current)
            + QStringLiteral(" to ") + rawValue(requested);
    case Kind::readFailed:
        return QStringLiteral("Conversion journal could not be read: ") + underlying;
    case Kind::malformed:
        return QStringLiteral("Conversion journal is malformed: ") + underlying;
    case Kind::writeFailed:
        break;
    }
    return QStringLiteral("Conversion journal could not be written: ") + underlying;
}
