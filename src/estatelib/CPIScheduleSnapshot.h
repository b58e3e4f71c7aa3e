#pragma once

#include "foundation/numbers/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The index figures behind one statutory legacy amount.
struct CPIScheduleSnapshot final
{
    QString cpiQuarter;
    Decimal cpiIndexValue;
    QString cpiBaseQuarter; // "Dec 2005 (=79.9, ABS series rebased to 2011-12=100)"
    QDateTime cpiPublicationDate;
    std::optional<QString> cpiBaseConversionApplied;
    std::optional<QString> ministerSubstitution; // never filled: a substitution refuses the calculation

    bool operator==(const CPIScheduleSnapshot &) const = default;
};
