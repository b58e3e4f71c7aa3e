#pragma once

#include "matters/MatterSearchResult.h"

#include <QList>
#include <QString>

// The practice's active matters by type: the count of each type and its share in whole per cent
// (halves away from zero), largest first; types of equal count in the order of their names.
// Finalised matters take no part.
struct FirmBreakdownEntry
{
    QString matterType;
    int count = 0;
    int percent = 0;
    bool operator==(const FirmBreakdownEntry &) const = default;
};

QList<FirmBreakdownEntry> firmBreakdown(const QList<MatterSearchResult> &matters);
// The number of active matters.
int activeMatterCount(const QList<MatterSearchResult> &matters);
