#pragma once

#include "foundation/json/EnumCoding.h"

#include <QString>

// The closed sets of a conveyancing settlement, coded by EnumCoding (rawValue(), fromRawValue<E>(),
// allCases<E>()).

// Which outgoing of the property an adjustment apportions.
enum class AdjustmentKind {
    councilRates,
    stormwater,
    waterService,
    waterUsage,
    landTax,
    strataAdmin,
    strataSinking,
    strataSpecial,
    communityLevies,
    rent,
    submeterWater,
    commercialOutgoings,
    gstOnAdjustments,
    percentageRent,
};

template <>
struct EnumCoding<AdjustmentKind>
{
    static constexpr auto table = RawValueTable<AdjustmentKind, 14>({{
        {AdjustmentKind::councilRates, "council_rates"},
        {AdjustmentKind::stormwater, "stormwater"},
        {AdjustmentKind::waterService, "water_service"},
        {AdjustmentKind::waterUsage, "water_usage"},
        {AdjustmentKind::landTax, "land_tax"},
        {AdjustmentKind::strataAdmin, "strata_admin"},
        {AdjustmentKind::strataSinking, "strata_sinking"},
        {AdjustmentKind::strataSpecial, "strata_special"},
        {AdjustmentKind::communityLevies, "community_levies"},
        {AdjustmentKind::rent, "rent"},
        {AdjustmentKind::submeterWater, "submeter_water"},
        {AdjustmentKind::commercialOutgoings, "commercial_outgoings"},
        {AdjustmentKind::gstOnAdjustments, "gst_on_adjustments"},
        {AdjustmentKind::percentageRent, "percentage_rent"},
    }});
};

// Whether the vendor has paid an outgoing.
enum class PaidStatus {
    paid,
    unpaidAtSettlement,
    notAdjustedByAgreement
};

template <>
struct EnumCoding<PaidStatus>
{
    static constexpr auto table = RawValueTable<PaidStatus, 3>({{
        {PaidStatus::paid, "paid"},
        {PaidStatus::unpaidAtSettlement, "unpaid_at_settlement"},
        {PaidStatus::notAdjustedByAgreement, "not_adjusted_by_agreement"},
    }});
};

// How a pensioner vendor's rebate enters the apportionment: taken off the amount first (net) or not
// at all (gross).
enum class PensionRebateConvention {
    net,
    gross
};

template <>
struct EnumCoding<PensionRebateConvention>
{
    static constexpr auto table = RawValueTable<PensionRebateConvention, 2>({{
        {PensionRebateConvention::net, "net"},
        {PensionRebateConvention::gross, "gross"},
    }});
};

size_t qHash(AdjustmentKind kind, size_t seed = 0);
size_t qHash(PaidStatus status, size_t seed = 0);
size_t qHash(PensionRebateConvention convention, size_t seed = 0);
