#pragma once

#include "estate/Adjustment.h"
#include "estate/ComputedAdjustment.h"
#include "estate/DefaultInterest.h"
#include "estate/RollupOverride.h"
#include "estate/SettlementInput.h"
#include "estate/SettlementRollup.h"
#include "estate/SettlementSnapshot.h"

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

// The figures of a conveyancing settlement: each outgoing apportioned at the settlement date,
// grouped into rollups with manual figures laid over them, the balance, default interest and the
// totals of the ledger and of the sources of funds. Pure: the same input gives the same snapshot.
// Figures are rounded to cents with halves away from zero; nothing else is rounded.

// An apportioned figure before any override.
struct ApportionedFigure
{
    Decimal value; // in cents
    long periodDays = 0;
    long buyerDays = 0;
    QString explanation;
};

// The default interest that counts.
struct DefaultInterestFigure
{
    Decimal value;
    Decimal computed;
    QString direction = QStringLiteral("none");
    bool overridden = false;
};

SettlementSnapshot computeSettlement(const SettlementInput &input);

ComputedAdjustment computeAdjustment(const Adjustment &adjustment, const PlainDate &settlementDate,
                                     PensionRebateConvention convention);
// basis x days charged / period days, the settlement day being the vendor's.
ApportionedFigure apportionRatePeriod(const Adjustment &adjustment, const PlainDate &settlementDate,
                                      PensionRebateConvention convention);
// The amount, less a pensioner's rebate under the net convention.
Decimal adjustmentBasis(const Adjustment &adjustment, PensionRebateConvention convention);
// days from the meter reading x kilolitres a day x price a kilolitre.
ApportionedFigure computeWaterUsage(const Adjustment &adjustment, const PlainDate &settlementDate);
// Who pays whom for an adjustment, as recorded.
namespace AdjustmentDirections {
inline const QString kPurchaserToVendor = QStringLiteral("purchaser_to_vendor");
inline const QString kVendorToPurchaser = QStringLiteral("vendor_to_purchaser");
inline const QString kNone = QStringLiteral("none");
} // namespace AdjustmentDirections

// "none", "vendor_to_purchaser" or "purchaser_to_vendor".
QString adjustmentDirection(const Adjustment &adjustment);

// The rollup key of an adjustment kind ("water_service" rolls up under "water_rates"...).
QString rollupKey(AdjustmentKind kind);
QMap<QString, SettlementRollup> settlementRollups(const QList<ComputedAdjustment> &adjustments);
void applyRollupOverrides(QMap<QString, SettlementRollup> &rollups, const QMap<QString, RollupOverride> &overrides);
QString overrideExplanation(const RollupOverride &rollupOverride, const std::optional<Decimal> &computed);
void checkRollupDrift(SettlementRollup &rollup, const RollupOverride &rollupOverride);
// A recorded figure as a decimal: a JSON number at its shortest text, or a plain decimal text.
std::optional<Decimal> decimalValue(const QJsonValue &value);
// A recorded figure as a whole number: a JSON number (fraction dropped) or a signed digit text.
std::optional<long long> intValue(const QJsonValue &value);

DefaultInterestFigure computeDefaultInterest(const std::optional<DefaultInterest> &terms,
                                             const Decimal &balancePurchaseMoney);

// The ledger kinds that are the purchaser's own disbursements, not deductions from the balance.
bool isPurchaserDisbursementKind(const QString &kind);
