/*
 * Holds dated fee tables and looks up the fee in force on a given day. settlementFee picks a
 * schedule by name, lets version() choose the table for the date, then reads the key from that
 * table alone. The tables are built on first use and shared by later calls.
 */
#include "estate/SettlementFeeSchedule.h"

#include <initializer_list>
#include <utility>

namespace {

// Amounts are passed as text so that a figure such as 140.58 becomes an exact decimal, which a
// double could not hold.
SettlementFeeSchedule::Version makeVersion(const PlainDate &from,
                                           std::initializer_list<std::pair<const char *, const char *>> fees)
{
    SettlementFeeSchedule::Version version{from, {}};
    for (const auto &[key, amount] : fees)
        version.fees.insert(QString::fromLatin1(key), Decimal::parse(QString::fromLatin1(amount)).value_or(Decimal()));
    return version;
}

} // namespace

// The reference stays valid after the call because the list is a function-local static, built
// once.
const QList<SettlementFeeSchedule::Version> &SettlementFeeSchedule::pexa()
{
    static const QList<Version> versions{makeVersion({2025, 7, 1},
                                                     {
                                                         {"transfer_single", "140.58"},
                                                         {"transfer_multi", "160.93"},
                                                         {"discharge_single", "25.30"},
                                                         {"discharge_multi", "40.26"},
                                                         {"caveat", "34.47"},
                                                         {"priority_notice", "34.47"},
                                                         {"mortgage", "34.47"},
                                                     })};
    return versions;
}

// With a single version, a date before its first day finds no fee. A further version needs the
// full set of keys, as lookups don't fall back to an older one.
const QList<SettlementFeeSchedule::Version> &SettlementFeeSchedule::lrsNSW()
{
    static const QList<Version> versions{makeVersion({2025, 7, 1},
                                                     {
                                                         {"title_search", "16.10"},
                                                         {"registration_transfer", "175.70"},
                                                         {"registration_discharge", "175.70"},
                                                     })};
    return versions;
}

// Takes the latest version starting on or before the date, in whatever order the list is. With
// versions from 1 July 2025 and 1 July 2026, 10 March 2026 gets the first and 1 July 2026 the
// second.
std::optional<SettlementFeeSchedule::Version> SettlementFeeSchedule::version(const QList<Version> &versions,
                                                                             const PlainDate &date)
{
    const Version *best = nullptr;
    for (const Version &candidate : versions) {
        if (candidate.effectiveFrom <= date && (!best || candidate.effectiveFrom > best->effectiveFrom))
            best = &candidate;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

// An unknown schedule, a date before the first version and an unknown key all give none, which
// callers can tell apart from a fee of zero.
std::optional<Decimal> settlementFee(QStringView schedule, const QString &key, const PlainDate &date)
{
    const QList<SettlementFeeSchedule::Version> *versions = nullptr;
    if (schedule == u"pexa")
        versions = &SettlementFeeSchedule::pexa();
    else if (schedule == u"lrs_nsw")
        versions = &SettlementFeeSchedule::lrsNSW();
    else
        return std::nullopt;
    const auto version = SettlementFeeSchedule::version(*versions, date);
    if (!version)
        return std::nullopt;
    const auto found = version->fees.constFind(key);
    if (found == version->fees.cend())
        return std::nullopt;
    return *found;
}
