#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The dated fee tables from which a purchaser's transfer fees are filled: PEXA lodgement and NSW
// Land Registry Services registration. Each schedule is a list of versions; the one in force on a
// date is the latest whose effective date is on or before it.
class SettlementFeeSchedule final
{
public:
    struct Version
    {
        PlainDate effectiveFrom;
        QHash<QString, Decimal> fees;
    };

    static const QList<Version> &pexa();
    static const QList<Version> &lrsNSW();

    // The version in force on `date` (of two with one date, the first listed); none before the first.
    static std::optional<Version> version(const QList<Version> &versions, const PlainDate &date);

    SettlementFeeSchedule() = delete;
};

// The fee under `key` of the schedule named `schedule` ("pexa" or "lrs_nsw", exact) in the version in
// force on `date`; none for another name, a date before every version or a key the version lacks.
std::optional<Decimal> settlementFee(QStringView schedule, const QString &key, const PlainDate &date);
