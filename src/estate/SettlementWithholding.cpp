/*
 * Answers date-based lookups for two withholding rules: one cut-off date for GST and a dated table
 * for the foreign-resident rule. frcgwThreshold and frcgwRate both go through rowInForce, so for
 * one date they read the same row.
 */
#include "estate/SettlementWithholding.h"

namespace {

const FrcgwScheduleRow *rowInForce(const PlainDate &date)
{
    const FrcgwScheduleRow *found = nullptr;
    for (const FrcgwScheduleRow &row : frcgwSchedule()) {
        // The latest start on or before the date wins whatever the row order: 31 December 2024
        // gives the 2017 row, 1 January 2025 the 2025 row.
        if (row.inForceFrom <= date && (!found || row.inForceFrom > found->inForceFrom))
            found = &row;
    }
    return found;
}

} // namespace

std::optional<WithholdingFraction> gstWithholdingFraction(const PlainDate &date, bool marginScheme)
{
    if (date < PlainDate{2018, 7, 1})
        return std::nullopt;
    return marginScheme ? WithholdingFraction{7, 100} : WithholdingFraction{1, 11};
}

const QList<FrcgwScheduleRow> &frcgwSchedule()
{
    // Static because rowInForce returns pointers into this list.
    static const QList<FrcgwScheduleRow> rows{
        {{2016, 7, 1}, {10, 100}, Decimal(2000000)},
        {{2017, 7, 1}, {125, 1000}, Decimal(750000)},
        {{2025, 1, 1}, {15, 100}, std::nullopt},
    };
    return rows;
}

std::optional<Decimal> frcgwThreshold(const PlainDate &exchangeDate)
{
    const FrcgwScheduleRow *row = rowInForce(exchangeDate);
    return row ? row->threshold : std::nullopt;
}

std::optional<WithholdingFraction> frcgwRate(const PlainDate &exchangeDate)
{
    const FrcgwScheduleRow *row = rowInForce(exchangeDate);
    if (!row)
        return std::nullopt;
    return row->rate;
}
