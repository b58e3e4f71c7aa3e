/*
 * Turns the recorded terms of a property sale into its settlement figures. computeSettlement runs
 * the steps in a fixed order: adjustments are apportioned to a value, a direction and an
 * explaining text, the results are grouped by key into rollups, manual figures are laid over the
 * rollups, and only then are totals, interest, balance and funds taken. The direction text, not
 * the sign of an amount, decides whether the totals add or subtract it. Computed figures are kept
 * beside overridden ones, so an override can be checked for drift against fresh numbers. No state
 * is held between calls.
 */
#include "estate/SettlementComputation.h"

#include "estate/DecimalText.h"
#include "foundation/text/TextTrimming.h"
#include "records/DecimalJson.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace {

using namespace AdjustmentDirections;

// Shared by the rate, water and rollup explanations so that their wording stays the same.
const QString kTimes = QStringLiteral(" days \u00d7 ");

// Ties move away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35, so a figure
// and its negation round to the same magnitude.
Decimal cents(const Decimal &value)
{
    return value.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

// dividend / divisor rounded straight to cents; divisor is never 0 here.
Decimal centsQuotient(const Decimal &dividend, const Decimal &divisor)
{
    // Asking the division itself for two places rounds the quotient once. Dividing to full
    // precision and rounding afterwards could round twice and tip a value just under half a cent
    // upwards, so that route is only the fallback.
    if (const auto exact = dividend.divide(divisor, 2, Decimal::Rounding::HalfAwayFromZero))
        return *exact;
    return cents(dividend.divide(divisor).value_or(Decimal()));
}

QString wholeNumber(long long value)
{
    return QString::number(value);
}

// The label of a kind inside a rollup explanation: "strata_admin" reads "admin".
QString componentLabel(const ComputedAdjustment &adjustment)
{
    return rawValue(adjustment.kind).remove(QStringLiteral("strata_"));
}

// Picks one of four wordings: a lone member's own explanation, a signed sum when money flows both
// ways, a plain sum of labelled figures, or one shared days fraction. It reads the rollup's
// effective value and direction, so the caller must set both first.
QString rollupExplanation(const QList<ComputedAdjustment> &members, const SettlementRollup &rollup,
                          const Decimal &purchaserSum, const Decimal &vendorSum)
{
    if (members.size() == 1)
        return members.first().explanation;
    const auto overriddenNote = [](const ComputedAdjustment &member) {
        return member.isOverridden ? QStringLiteral(" (overridden)") : QString();
    };
    // With money owed both ways the text has to show what was netted. An admin levy of 120.00 owed
    // to the vendor and a sinking levy of 45.00 owed to the purchaser read as admin 120.00 minus
    // sinking 45.00 = 75.00 to vendor.
    if (purchaserSum > Decimal() && vendorSum > Decimal()) {
        QStringList lines;
        for (const ComputedAdjustment &member : members) {
            const QString sign =
                member.direction == kVendorToPurchaser ? QStringLiteral("\u2212") : QStringLiteral("+");
            lines.append(sign + QLatin1Char(' ') + componentLabel(member) + QLatin1Char(' ')
                         + moneyText(member.effectiveValue) + overriddenNote(member));
        }
        QString joined = lines.join(QLatin1Char(' '));
        // Only a leading plus is dropped. A leading minus stays, because it tells the reader that
        // the first figure is deducted.
        if (joined.startsWith(QLatin1String("+ ")))
            joined.remove(0, 2);
        return joined + QStringLiteral(" = ") + moneyText(rollup.effective) + QLatin1Char(' ')
            + (rollup.direction == kPurchaserToVendor ? QStringLiteral("to vendor") : QStringLiteral("to purchaser"));
    }
    // One days fraction can stand for the whole group only if the members share the same days and
    // none is overridden. The direction matters too: an unpaid outgoing is charged for the
    // vendor's days, so buyerDays would be the wrong numerator for it.
    const ComputedAdjustment &first = members.first();
    bool plain = true;
    for (const ComputedAdjustment &member : members) {
        if (member.isOverridden || member.periodDays != first.periodDays || member.buyerDays != first.buyerDays
            || member.direction != kPurchaserToVendor)
            plain = false;
    }
    if (!plain) {
        QStringList lines;
        for (const ComputedAdjustment &member : members)
            lines.append(componentLabel(member) + QLatin1Char(' ') + moneyText(member.effectiveValue)
                         + overriddenNote(member));
        return lines.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + moneyText(rollup.effective);
    }
    // Members carry no basis, so it is worked back from value x period days / buyer days. With 30
    // of 90 days, values of 100.00 and 50.00 give 300.00 + 150.00, a combined basis of 450.00.
    Decimal basis;
    for (const ComputedAdjustment &member : members) {
        // A member with no buyer days can't be divided back and adds nothing to the basis.
        if (member.buyerDays != 0)
            basis = member.effectiveValue.multiply(member.periodDays)
                        .and_then([&member](const Decimal &scaled) { return scaled.divide(Decimal(member.buyerDays)); })
                        .and_then([&basis](const Decimal &share) { return basis.add(share); })
                        .value_or(basis);
    }
    return wholeNumber(first.buyerDays) + QStringLiteral(" of ") + wholeNumber(first.periodDays) + kTimes
        + moneyText(basis) + QStringLiteral(" = ") + moneyText(rollup.effective);
}

// Nets one group into a single figure with a direction. Members not adjusted by agreement are
// still listed in kinds and counted in componentCount, but take no part in the sums, components or
// days.
SettlementRollup rollupOf(const QList<ComputedAdjustment> &group)
{
    SettlementRollup rollup;
    for (const ComputedAdjustment &adjustment : group)
        rollup.kinds.append(rawValue(adjustment.kind));
    rollup.componentCount = group.size();

    QList<ComputedAdjustment> members;
    for (const ComputedAdjustment &adjustment : group) {
        if (!adjustment.notAdjusted)
            members.append(adjustment);
    }
    // The group itself has entries, but all were left out by agreement. Returning here also
    // protects the first() calls below, which need a non-empty list.
    if (members.isEmpty()) {
        rollup.notAdjusted = true;
        rollup.explanation = QStringLiteral("Not adjusted by agreement");
        rollup.direction = kNone;
        return rollup;
    }

    // Effective and computed sums are kept apart, so an override changes what is owed without
    // hiding what the apportionment gave.
    Decimal purchaserSum, vendorSum, purchaserComputed, vendorComputed;
    for (const ComputedAdjustment &member : members) {
        if (member.direction == kPurchaserToVendor) {
            purchaserSum = purchaserSum.add(member.effectiveValue).value_or(Decimal());
            purchaserComputed = purchaserComputed.add(member.computedValue).value_or(Decimal());
        } else if (member.direction == kVendorToPurchaser) {
            vendorSum = vendorSum.add(member.effectiveValue).value_or(Decimal());
            vendorComputed = vendorComputed.add(member.computedValue).value_or(Decimal());
        }
    }
    // The sign of the net becomes the direction and the value is stored positive: 45.00 to the
    // vendor against 120.00 to the purchaser gives 75.00, vendor to purchaser. An exact
    // cancellation leaves the direction at none.
    const Decimal net = purchaserSum.subtract(vendorSum).value_or(Decimal());
    if (net > Decimal()) {
        rollup.effective = net;
        rollup.direction = kPurchaserToVendor;
    } else if (net < Decimal()) {
        rollup.effective = -net;
        rollup.direction = kVendorToPurchaser;
    } else {
        rollup.direction = kNone;
    }
    // The computed net keeps only its size. The direction of the rollup comes from the effective
    // sums above.
    rollup.computed = purchaserComputed.subtract(vendorComputed).value_or(Decimal()).abs();
    QList<RollupComponent> components;
    for (const ComputedAdjustment &member : members) {
        rollup.overridden = rollup.overridden || member.isOverridden;
        components.append(RollupComponent{rawValue(member.kind), member.effectiveValue, member.computedValue,
                                          member.isOverridden, member.explanation});
    }
    // The first adjusted member stands for the group's days. checkRollupDrift later compares these
    // two numbers with the recorded ones.
    rollup.periodDays = members.first().periodDays;
    rollup.buyerDays = members.first().buyerDays;
    // Has to follow the lines that set effective and direction, since the text quotes them.
    rollup.explanation = rollupExplanation(members, rollup, purchaserSum, vendorSum);
    rollup.components = components;
    return rollup;
}

} // namespace

// Decides which of two totals a ledger item joins in computeSettlement: a match is added to the
// funds the purchaser must bring, anything else is deducted from the balance. The comparison is
// exact and case-sensitive.
bool isPurchaserDisbursementKind(const QString &kind)
{
    return kind == QLatin1String("pexa_transfer") || kind == QLatin1String("lrs_registration_transfer");
}

// Override maps are matched against these keys, so changing one detaches the overrides recorded
// under it. The switch has no default, which lets a compiler warn when a new kind isn't handled.
QString rollupKey(AdjustmentKind kind)
{
    switch (kind) {
    case AdjustmentKind::councilRates:
        return QStringLiteral("council_rates");
    case AdjustmentKind::stormwater:
        return QStringLiteral("stormwater");
    case AdjustmentKind::waterService:
        return QStringLiteral("water_rates");
    case AdjustmentKind::waterUsage:
        return QStringLiteral("water_usage");
    case AdjustmentKind::landTax:
        return QStringLiteral("land_tax");
    // The three strata levies share one key and so become one netted rollup, with each levy kept
    // as a component.
    case AdjustmentKind::strataAdmin:
    case AdjustmentKind::strataSinking:
    case AdjustmentKind::strataSpecial:
        return QStringLiteral("strata");
    case AdjustmentKind::communityLevies:
        return QStringLiteral("community_levies");
    case AdjustmentKind::rent:
        return QStringLiteral("rent");
    case AdjustmentKind::submeterWater:
        return QStringLiteral("submeter_water");
    // Kinds without a key of their own are pooled under "other".
    case AdjustmentKind::commercialOutgoings:
    case AdjustmentKind::gstOnAdjustments:
    case AdjustmentKind::percentageRent:
        break;
    }
    return QStringLiteral("other");
}

// The order of the tests matters: an agreement not to adjust wins over everything, including the
// water usage rule.
QString adjustmentDirection(const Adjustment &adjustment)
{
    if (adjustment.paidStatus == PaidStatus::notAdjustedByAgreement)
        return kNone;
    // Water usage is measured from the meter reading up to settlement, the vendor's time in the
    // property, so it is credited to the purchaser whatever the paid status.
    if (adjustment.kind == AdjustmentKind::waterUsage || adjustment.paidStatus == PaidStatus::unpaidAtSettlement)
        return kVendorToPurchaser;
    return kPurchaserToVendor;
}

// The rebate counts only when the vendor is a pensioner and the convention is net: 900.00 with a
// rebate of 250.00 gives 650.00. Under gross, or for another vendor, a recorded rebate is ignored.
Decimal adjustmentBasis(const Adjustment &adjustment, PensionRebateConvention convention)
{
    if (adjustment.vendorIsPensioner && convention == PensionRebateConvention::net)
        return adjustment.amount.subtract(adjustment.pensionRebateAmount).value_or(Decimal());
    return adjustment.amount;
}

// Splits a period amount by days. For 1 July to 30 September (92 days), 460.00 and settlement on
// 31 August, the buyer has 30 days: a paid bill gives 30 x 460.00 / 92 = 150.00 to the vendor, an
// unpaid one 62 x 460.00 / 92 = 310.00 to the purchaser.
ApportionedFigure apportionRatePeriod(const Adjustment &adjustment, const PlainDate &settlementDate,
                                      PensionRebateConvention convention)
{
    // Both end dates belong to the period, hence the extra day: a period starting and ending on
    // the same date has one day.
    const long period = PlainDate::days(adjustment.periodStart, adjustment.periodEnd) + 1;
    // A period ending before it starts yields zero with the reason as its text. The check must
    // stay ahead of the clamp and the division, which both need a positive period.
    if (period <= 0)
        return {Decimal(), 0, 0, QStringLiteral("invalid rate period")};
    // Counts the days after settlement. Settling before the period starts gives the buyer the
    // whole period, and settling on or after its last day gives none.
    const long buyer = std::clamp(PlainDate::days(settlementDate, adjustment.periodEnd), 0L, period);
    const Decimal basis = adjustmentBasis(adjustment, convention);
    // A paid bill is refunded for the buyer's days. An unpaid one is left to the buyer, so the
    // vendor is charged for the rest.
    const long charged = adjustment.paidStatus == PaidStatus::unpaidAtSettlement ? period - buyer : buyer;
    // Multiplies before dividing so that no rounded daily rate enters the result.
    const Decimal value = centsQuotient(basis.multiply(charged).value_or(Decimal()), period);
    QString rebateNote;
    if (adjustment.vendorIsPensioner && convention == PensionRebateConvention::net)
        rebateNote = QStringLiteral(" (net of $") + formatDecimal(adjustment.pensionRebateAmount, 2, false)
            + QStringLiteral(" pension rebate)");
    const QString explanation = wholeNumber(charged) + QStringLiteral(" of ") + wholeNumber(period) + kTimes
        + moneyText(basis) + rebateNote + QStringLiteral(" = ") + moneyText(value);
    // Returns the buyer's days, not the charged days, even for an unpaid bill where the
    // explanation shows the latter.
    return {value, period, buyer, explanation};
}

// Estimates usage since the last reading: 20 days at 0.5 kL a day and 2.50 a kL is 10 kL, or
// 25.00. If the reading date, daily average or price is missing, the value is zero and the text
// says so.
ApportionedFigure computeWaterUsage(const Adjustment &adjustment, const PlainDate &settlementDate)
{
    if (!adjustment.meterReadDate || !adjustment.avgDailyKl || !adjustment.costPerKl)
        return {Decimal(), 0, 0, QStringLiteral("missing water-usage inputs")};
    // A reading taken after settlement counts as zero days instead of producing a negative charge.
    const long days = std::max(PlainDate::days(*adjustment.meterReadDate, settlementDate), 0L);
    const Decimal value =
        cents(Decimal(days)
                  .multiply(*adjustment.avgDailyKl)
                  .and_then([&adjustment](const Decimal &kl) { return kl.multiply(*adjustment.costPerKl); })
                  .value_or(Decimal()));
    const QString explanation = wholeNumber(days) + kTimes + adjustment.avgDailyKl->toPlainText()
        + QStringLiteral("kL \u00d7 $") + formatDecimal(*adjustment.costPerKl, 3, false) + QStringLiteral("/kL = ")
        + moneyText(value);
    // There is no billing period to split, so the same day count fills both fields.
    return {value, days, days, explanation};
}

// Apportions one adjustment and lays its own override over the result. The explanation and
// computedValue keep describing the apportionment even when the override decides effectiveValue.
ComputedAdjustment computeAdjustment(const Adjustment &adjustment, const PlainDate &settlementDate,
                                     PensionRebateConvention convention)
{
    ComputedAdjustment computed;
    computed.kind = adjustment.kind;
    // Returns before any arithmetic, so an override on such an adjustment has no effect and its
    // figures stay at their defaults.
    if (adjustment.paidStatus == PaidStatus::notAdjustedByAgreement) {
        computed.notAdjusted = true;
        computed.explanation = adjustment.notAdjustedReason.value_or(QStringLiteral("Not adjusted by agreement"));
        computed.direction = kNone;
        return computed;
    }
    const ApportionedFigure figure = adjustment.kind == AdjustmentKind::waterUsage
        ? computeWaterUsage(adjustment, settlementDate)
        : apportionRatePeriod(adjustment, settlementDate, convention);
    // An override of zero still counts, because its presence is tested and not its value. It is
    // rounded to cents like a computed figure.
    computed.effectiveValue = cents(adjustment.overrideValue.value_or(figure.value));
    computed.computedValue = figure.value;
    computed.isOverridden = adjustment.overrideValue.has_value();
    computed.periodDays = figure.periodDays;
    computed.buyerDays = figure.buyerDays;
    computed.explanation = figure.explanation;
    computed.direction = adjustmentDirection(adjustment);
    return computed;
}

// Groups are created only when an adjustment is appended, so rollupOf never gets an empty list.
// QMap keeps the keys sorted, which gives the rollups a stable order.
QMap<QString, SettlementRollup> settlementRollups(const QList<ComputedAdjustment> &adjustments)
{
    QMap<QString, QList<ComputedAdjustment>> groups;
    for (const ComputedAdjustment &adjustment : adjustments)
        groups[rollupKey(adjustment.kind)].append(adjustment);
    QMap<QString, SettlementRollup> rollups;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        rollups.insert(it.key(), rollupOf(it.value()));
    return rollups;
}

// Builds up to three parts joined by spaces: the manual value, the computed one and the reason.
QString overrideExplanation(const RollupOverride &rollupOverride, const std::optional<Decimal> &computed)
{
    QStringList parts{QStringLiteral("Manually set to ") + moneyText(rollupOverride.value)};
    // A computed figure of zero is left out, as it would tell the reader nothing.
    if (computed && *computed > Decimal())
        parts.append(QStringLiteral("(computed was ") + moneyText(*computed) + QLatin1Char(')'));
    if (rollupOverride.reason && !rollupOverride.reason->isEmpty())
        parts.append(QStringLiteral("\u2014 ") + *rollupOverride.reason);
    return parts.join(QLatin1Char(' '));
}

// Accepts numbers and texts because a recorded figure may be stored as either. Other JSON types,
// including null and a missing key, give none.
std::optional<Decimal> decimalValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const auto decoded = decodeDecimal(value);
        return decoded ? std::optional<Decimal>(*decoded) : std::nullopt;
    }
    if (value.isString()) {
        const auto parsed = Decimal::parse(value.toString());
        return parsed ? std::optional<Decimal>(*parsed) : std::nullopt;
    }
    return std::nullopt;
}

// A number loses its fraction, so 12.9 reads as 12, while the text "12.9" is refused.
std::optional<long long> intValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        // Casting a double outside the range of long long is undefined, so the limits sit just
        // inside it. Infinities and NaN are refused as well.
        if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (!value.isString())
        return std::nullopt;
    // The text needs a name of its own because digits is a view into it and must not outlive it.
    const QString text = value.toString();
    QStringView digits = trimmedSpacesAndTabs(text);
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.mid(1);
    // The sign is already stripped from the view, so a lone "-" ends up empty and is refused, as
    // is anything but ASCII digits.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    bool ok = false;
    // Parses the text with its sign still on. More digits than long long can hold make ok false,
    // which gives none.
    const long long number = trimmedSpacesAndTabs(text).toLongLong(&ok);
    return ok ? std::optional<long long>(number) : std::nullopt;
}

// Compares the figures recorded when the override was made with the fresh ones and names those
// that differ. A field that is absent or unreadable in the snapshot is skipped and doesn't count
// as drift.
void checkRollupDrift(SettlementRollup &rollup, const RollupOverride &rollupOverride)
{
    // Cleared first so that a repeated check starts from nothing, also when there is no snapshot.
    rollup.drifted = false;
    rollup.driftFields.clear();
    if (!rollupOverride.computedSnapshot || rollupOverride.computedSnapshot->isEmpty())
        return;
    const QJsonObject &recorded = *rollupOverride.computedSnapshot;
    // Both sides are brought to cents, so a recorded 120.5 matches 120.50.
    if (const auto computed = decimalValue(recorded.value(QLatin1String("computed")));
        computed && cents(*computed) != cents(rollup.computed))
        rollup.driftFields.append(QStringLiteral("computed"));
    if (const auto days = intValue(recorded.value(QLatin1String("period_days"))); days && *days != rollup.periodDays)
        rollup.driftFields.append(QStringLiteral("period_days"));
    if (const auto days = intValue(recorded.value(QLatin1String("buyer_days"))); days && *days != rollup.buyerDays)
        rollup.driftFields.append(QStringLiteral("buyer_days"));
    rollup.drifted = !rollup.driftFields.isEmpty();
}

// Must run after grouping and before the totals, since it replaces the effective values that
// computeSettlement sums.
void applyRollupOverrides(QMap<QString, SettlementRollup> &rollups, const QMap<QString, RollupOverride> &overrides)
{
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        const RollupOverride &manual = it.value();
        auto existing = rollups.find(it.key());
        // An override may name a key that has no adjustments. It becomes a rollup of its own, owed
        // to the vendor, with no computed figure to quote or to check for drift.
        if (existing == rollups.end()) {
            SettlementRollup rollup;
            rollup.effective = cents(manual.value);
            rollup.overridden = true;
            rollup.explanation = overrideExplanation(manual, std::nullopt);
            rollup.direction = kPurchaserToVendor;
            rollup.overrideReason = manual.reason;
            rollup.overriddenAt = manual.overriddenAt;
            rollup.overriddenBy = manual.overriddenBy;
            rollup.computedSnapshot = manual.computedSnapshot;
            rollups.insert(it.key(), rollup);
            continue;
        }
        SettlementRollup &rollup = existing.value();
        rollup.effective = cents(manual.value);
        // The totals skip a rollup without a direction, so a manual figure on a cancelled-out or
        // unadjusted group would otherwise not count. An existing direction is kept.
        if (rollup.direction == kNone)
            rollup.direction = kPurchaserToVendor;
        rollup.overridden = true;
        rollup.explanation = overrideExplanation(manual, rollup.computed);
        rollup.overrideReason = manual.reason;
        rollup.overriddenAt = manual.overriddenAt;
        rollup.overriddenBy = manual.overriddenBy;
        rollup.computedSnapshot = manual.computedSnapshot;
        // Works because rollup.computed and the day counts still hold the fresh figures; the
        // override above touches only the effective side.
        checkRollupDrift(rollup, manual);
    }
}

// Simple interest on the balance of the price, with the rate in percent a year. 730,000.00 at 10
// is 73,000.00 a year, and 5 days late gives 73,000.00 x 5 / 365 = 1,000.00. Without terms the
// figure is zero with direction none.
DefaultInterestFigure computeDefaultInterest(const std::optional<DefaultInterest> &terms,
                                             const Decimal &balancePurchaseMoney)
{
    DefaultInterestFigure figure;
    if (!terms)
        return figure;
    // A zero or negative rate or lateness leaves the computed figure at zero, but an override
    // below still applies.
    if (terms->rate > Decimal() && terms->daysLate > 0) {
        const Decimal yearly = balancePurchaseMoney.multiply(terms->rate)
                                   .and_then([](const Decimal &scaled) { return scaled.divide(100); })
                                   .value_or(Decimal());
        // The yearly amount is left unrounded and only this quotient goes to cents. The divisor is
        // 365 in leap years too.
        figure.computed = centsQuotient(yearly.multiply(terms->daysLate).value_or(Decimal()), 365);
    }
    figure.value = cents(terms->overrideValue.value_or(figure.computed));
    figure.overridden = terms->overrideValue.has_value();
    // A zero figure gets no direction, whatever the terms say.
    figure.direction = figure.value.isZero() ? kNone : terms->direction;
    return figure;
}

// Example: price 800,000.00 less deposit 80,000.00 is 720,000.00. Add 1,500.00 owed to the vendor,
// take off 300.00 owed to the purchaser and 2,000.00 of ledger items, and the balance is
// 719,200.00. Purchaser disbursements of 300.00 make the funds required 719,500.00, so sources of
// 720,000.00 reconcile to 500.00 over.
SettlementSnapshot computeSettlement(const SettlementInput &input)
{
    SettlementSnapshot snapshot;
    snapshot.settlementDate = input.settlementDate;
    for (const Adjustment &adjustment : input.adjustments)
        snapshot.adjustments.append(computeAdjustment(adjustment, input.settlementDate, input.pensionRebateConvention));
    snapshot.rollups = settlementRollups(snapshot.adjustments);
    applyRollupOverrides(snapshot.rollups, input.rollupOverrides);

    Decimal vendorTotal, purchaserTotal, ledgerTotal, purchaserDisbursements;
    // Sums the rollups and not the adjustments, as only the rollups carry the manual figures.
    // as_const keeps the loop from detaching the map.
    for (const SettlementRollup &rollup : std::as_const(snapshot.rollups)) {
        if (rollup.direction == kVendorToPurchaser)
            vendorTotal = vendorTotal.add(rollup.effective).value_or(Decimal());
        else if (rollup.direction == kPurchaserToVendor)
            purchaserTotal = purchaserTotal.add(rollup.effective).value_or(Decimal());
    }
    for (const LedgerItem &item : input.ledgerItems) {
        if (isPurchaserDisbursementKind(item.kind))
            purchaserDisbursements = purchaserDisbursements.add(item.effectiveAmount()).value_or(Decimal());
        else
            ledgerTotal = ledgerTotal.add(item.effectiveAmount()).value_or(Decimal());
    }

    // Settled before the interest, which is charged on this figure and not on the adjusted
    // balance.
    const Decimal balancePurchaseMoney = cents(input.salePrice.subtract(input.depositPaid).value_or(Decimal()));
    const DefaultInterestFigure interest = computeDefaultInterest(input.defaultInterest, balancePurchaseMoney);
    Decimal signedInterest;
    if (interest.direction == kPurchaserToVendor)
        signedInterest = interest.value;
    else if (interest.direction == kVendorToPurchaser)
        signedInterest = -interest.value;
    // Interest enters with its sign: it raises the balance when the purchaser owes it and lowers
    // it when the vendor does.
    const Decimal balance = cents(balancePurchaseMoney.add(purchaserTotal)
                                      .and_then([&](const Decimal &owed) { return owed.subtract(vendorTotal); })
                                      .and_then([&](const Decimal &owed) { return owed.subtract(ledgerTotal); })
                                      .and_then([&](const Decimal &owed) { return owed.add(signedInterest); })
                                      .value_or(Decimal()));

    Decimal sources;
    for (const SourceItem &item : input.sourceItems)
        sources = sources.add(item.effectiveAmount()).value_or(Decimal());

    snapshot.salePrice = cents(input.salePrice);
    snapshot.deposit = cents(input.depositPaid);
    snapshot.balancePurchaseMoney = balancePurchaseMoney;
    snapshot.ledgerItems = input.ledgerItems;
    snapshot.totalVendorAllowance = cents(vendorTotal);
    snapshot.totalPurchaserAllowance = cents(purchaserTotal);
    snapshot.totalLedgerDisbursements = cents(ledgerTotal);
    snapshot.totalPurchaserDisbursements = cents(purchaserDisbursements);
    snapshot.defaultInterestValue = interest.value;
    snapshot.defaultInterestComputed = interest.computed;
    snapshot.defaultInterestDirection = interest.direction;
    snapshot.defaultInterestOverridden = interest.overridden;
    snapshot.sourceItems = input.sourceItems;
    snapshot.totalSourceFunds = cents(sources);
    // Purchaser disbursements join only here, so they raise the money needed without changing the
    // balance between the parties.
    snapshot.fundsToSettleRequired = cents(balance.add(purchaserDisbursements).value_or(Decimal()));
    // Positive when the sources exceed what is required, negative when they fall short.
    snapshot.sourceReconciliation =
        cents(snapshot.totalSourceFunds.subtract(snapshot.fundsToSettleRequired).value_or(Decimal()));
    snapshot.balance = balance;
    // The role changes only the label; the balance is the same figure for both sides.
    snapshot.balanceLabel =
        input.matterRole == QLatin1String("vendor") ? QStringLiteral("to vendor") : QStringLiteral("from purchaser");
    return snapshot;
}
