#include "estate/SettlementEnumerations.h"

#include "foundation/json/RawValueTable.h"

#include <QHashFunctions>

namespace {

constexpr RawValueTable<AdjustmentKind, 14> kAdjustmentKinds({ {
    { AdjustmentKind::councilRates, "council_rates" },
    { AdjustmentKind::stormwater, "stormwater" },
    { AdjustmentKind::waterService, "water_service" },
    { AdjustmentKind::waterUsage, "water_usage" },
    { AdjustmentKind::landTax, "land_tax" },
    { AdjustmentKind::strataAdmin, "strata_admin" },
    { AdjustmentKind::strataSinking, "strata_sinking" },
    { AdjustmentKind::strataSpecial, "strata_special" },
    { AdjustmentKind::communityLevies, "community_levies" },
    { AdjustmentKind::rent, "rent" },
    { AdjustmentKind::submeterWater, "submeter_water" },
    { AdjustmentKind::commercialOutgoings, "commercial_outgoings" },
    { AdjustmentKind::gstOnAdjustments, "gst_on_adjustments" },
    { AdjustmentKind::percentageRent, "percentage_rent" },
} });

constexpr RawValueTable<PaidStatus, 3> kPaidStatuses({ {
    { PaidStatus::paid, "paid" },
    { PaidStatus::unpaidAtSettlement, "unpaid_at_settlement" },
    { PaidStatus::notAdjustedByAgreement, "not_adjusted_by_agreement" },
} });

constexpr RawValueTable<PensionRebateConvention, 2> kConventions({ {
    { PensionRebateConvention::net, "net" },
    { PensionRebateConvention::gross, "gross" },
} });

} // namespace

QString rawValue(AdjustmentKind kind)
{
    return kAdjustmentKinds.raw(kind);
}

std::optional<AdjustmentKind> adjustmentKindFromRawValue(QStringView text)
{
    return kAdjustmentKinds.parse(text);
}

QList<AdjustmentKind> allAdjustmentKinds()
{
    return kAdjustmentKinds.allCases();
}

QString rawValue(PaidStatus status)
{
    return kPaidStatuses.raw(status);
}

std::optional<PaidStatus> paidStatusFromRawValue(QStringView text)
{
    return kPaidStatuses.parse(text);
}

QList<PaidStatus> allPaidStatuses()
{
    return kPaidStatuses.allCases();
}

QString rawValue(PensionRebateConvention convention)
{
    return kConventions.raw(convention);
}

std::optional<PensionRebateConvention> pensionRebateConventionFromRawValue(QStringView text)
{
    return kConventions.parse(text);
}

QList<PensionRebateConvention> allPensionRebateConventions()
{
    return kConventions.allCases();
}

// Hashed by raw text, so that a value hashes like its stored form.
size_t qHash(AdjustmentKind kind, size_t seed)
{
    return qHash(rawValue(kind), seed);
}

size_t qHash(PaidStatus status, size_t seed)
{
    return qHash(rawValue(status), seed);
}

size_t qHash(PensionRebateConvention convention, size_t seed)
{
    return qHash(rawValue(convention), seed);
}
