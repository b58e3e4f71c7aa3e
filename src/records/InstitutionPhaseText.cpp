#include "records/InstitutionPhaseText.h"

QString displayName(InstitutionPhase phase)
{
    switch (phase) {
    case InstitutionPhase::toNotify:
        return QStringLiteral("To Notify");
    case InstitutionPhase::awaitingResponse:
        return QStringLiteral("Awaiting Response");
    case InstitutionPhase::awaitingGrant:
        return QStringLiteral("Awaiting Grant");
    case InstitutionPhase::readyForGrant:
        return QStringLiteral("Ready for Grant");
    case InstitutionPhase::awaitingFunds:
        return QStringLiteral("Awaiting Funds");
    case InstitutionPhase::complete:
        break;
    }
    return QStringLiteral("Complete");
}
