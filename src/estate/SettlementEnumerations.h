#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The closed sets of a conveyancing settlement. Each converts to its raw text and back; parsing is
// exact (case-sensitive, whole text) and gives nothing for any other text. The lists of all cases
// are in declared order.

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

QString rawValue(AdjustmentKind kind);
std::optional<AdjustmentKind> adjustmentKindFromRawValue(QStringView text);
QList<AdjustmentKind> allAdjustmentKinds();

// Whether the vendor has paid an outgoing.
enum class PaidStatus { paid, unpaidAtSettlement, notAdjustedByAgreement };

QString rawValue(PaidStatus status);
std::optional<PaidStatus> paidStatusFromRawValue(QStringView text);
QList<PaidStatus> allPaidStatuses();

// How a pensioner vendor's rebate enters the apportionment: taken off the amount first (net) or not
// at all (gross).
enum class PensionRebateConvention { net, gross };

QString rawValue(PensionRebateConvention convention);
std::optional<PensionRebateConvention> pensionRebateConventionFromRawValue(QStringView text);
QList<PensionRebateConvention> allPensionRebateConventions();

size_t qHash(AdjustmentKind kind, size_t seed = 0);
size_t qHash(PaidStatus status, size_t seed = 0);
size_t qHash(PensionRebateConvention convention, size_t seed = 0);
