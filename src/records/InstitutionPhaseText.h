#pragma once

#include "records/InstitutionEnumerations.h"

#include <QString>

// "To Notify", "Awaiting Response", "Awaiting Grant", "Ready for Grant", "Awaiting Funds", "Complete".
QString displayName(InstitutionPhase phase);
