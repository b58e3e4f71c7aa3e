/*
 * Flattens a computed settlement into a map from dotted names to display texts. contextValues
 * starts with the totals, adds the sources, the rollups and the ledger items, and finishes with a
 * set of alternative form names. The two free functions build their parts from a rollup or a
 * snapshot alone, so they can also be used separately. Nothing here changes the snapshot.
 */
#include "estate/SettlementSnapshot.h"

#include "estate/DecimalText.h"

namespace {

// Money in these maps goes through this helper, so a change of format here reaches all the amounts
// together. Day and component counts do not use it.
QString amountText(const Decimal &value)
{
    return formatDecimal(value, 2, false);
}

QString truthText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Makes a kind usable as one part of a dotted name: "Loan Advance" becomes "loan_advance". Other
// characters, dots included, pass through unchanged.
QString slug(const QString &kind)
{
    return kind.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// Later inserts replace earlier ones under the same name, so the order of the steps decides which
// value would win. The one sale price is published under both the sale and the purchase name.
QHash<QString, QString> SettlementSnapshot::contextValues() const
{
    QHash<QString, QString> values{
        {QStringLiteral("settlement.date"), settlementDate.toString()},
        {QStringLiteral("settlement.sale_price"), amountText(salePrice)},
        {QStringLiteral("settlement.purchase_price"), amountText(salePrice)},
        {QStringLiteral("settlement.deposit"), amountText(deposit)},
        {QStringLiteral("settlement.balance_purchase_money"), amountText(balancePurchaseMoney)},
        {QStringLiteral("settlement.total_vendor_allowance"), amountText(totalVendorAllowance)},
        {QStringLiteral("settlement.total_purchaser_allowance"), amountText(totalPurchaserAllowance)},
        {QStringLiteral("settlement.total_ledger_disbursements"), amountText(totalLedgerDisbursements)},
        {QStringLiteral("settlement.total_purchaser_disbursements"), amountText(totalPurchaserDisbursements)},
        {QStringLiteral("settlement.balance"), amountText(balance)},
        {QStringLiteral("settlement.balance_label"), balanceLabel},
        {QStringLiteral("settlement.default_interest"), amountText(defaultInterestValue)},
        {QStringLiteral("settlement.default_interest_computed"), amountText(defaultInterestComputed)},
        {QStringLiteral("settlement.default_interest_direction"), defaultInterestDirection},
        {QStringLiteral("settlement.default_interest_overridden"), truthText(defaultInterestOverridden)},
        {QStringLiteral("settlement.total_source_funds"), amountText(totalSourceFunds)},
        {QStringLiteral("settlement.funds_to_settle_required"), amountText(fundsToSettleRequired)},
        {QStringLiteral("settlement.source_reconciliation"), amountText(sourceReconciliation)},
    };
    // Names depend on the kind alone, so of two sources with the same kind the later one replaces
    // the earlier. The ledger loop below works the same way.
    for (const SourceItem &item : sourceItems) {
        const QString prefix = QStringLiteral("source.") + slug(item.kind) + QLatin1Char('.');
        values.insert(prefix + QStringLiteral("amount"), amountText(item.effectiveAmount()));
        values.insert(prefix + QStringLiteral("description"), item.description);
    }
    for (auto it = rollups.cbegin(); it != rollups.cend(); ++it)
        values.insert(rollupContextValues(it.key(), it.value()));
    for (const LedgerItem &item : ledgerItems) {
        const QString prefix = QStringLiteral("ledger.") + slug(item.kind) + QLatin1Char('.');
        values.insert(prefix + QStringLiteral("amount"), amountText(item.effectiveAmount()));
        values.insert(prefix + QStringLiteral("description"), item.description);
        values.insert(prefix + QStringLiteral("paid_to"), item.paidTo);
    }
    // Added last, so these would win over an equal name. The rollup names have three parts, as in
    // "adjustments.rent.effective", and so stay apart from the two-part names added here.
    values.insert(legacySettlementFormValues(*this));
    return values;
}

// Gives the values of one rollup under its key, as in "adjustments.council_rates.buyer_days". The
// drift fields, the component list and the recorded snapshot are not published.
QHash<QString, QString> rollupContextValues(const QString &key, const SettlementRollup &rollup)
{
    const QString prefix = QStringLiteral("adjustments.") + key + QLatin1Char('.');
    QHash<QString, QString> values{
        {prefix + QStringLiteral("effective"), amountText(rollup.effective)},
        {prefix + QStringLiteral("computed"), amountText(rollup.computed)},
        {prefix + QStringLiteral("overridden"), truthText(rollup.overridden)},
        {prefix + QStringLiteral("not_adjusted"), truthText(rollup.notAdjusted)},
        {prefix + QStringLiteral("period_days"), QString::number(rollup.periodDays)},
        {prefix + QStringLiteral("buyer_days"), QString::number(rollup.buyerDays)},
        {prefix + QStringLiteral("explanation"), rollup.explanation},
        {prefix + QStringLiteral("direction"), rollup.direction},
        {prefix + QStringLiteral("component_count"), QString::number(rollup.componentCount)},
    };
    // Who overrode the figure, when and why appear only for an overridden rollup. Otherwise these
    // names are absent, not empty.
    if (rollup.overridden) {
        // Captures by reference, which is sound because the lambda is called only within this
        // block. Empty text is treated like no text.
        const auto addPresent = [&](const char *suffix, const std::optional<QString> &text) {
            if (text && !text->isEmpty())
                values.insert(prefix + QLatin1String(suffix), *text);
        };
        addPresent("override_reason", rollup.overrideReason);
        addPresent("overridden_at", rollup.overriddenAt);
        addPresent("overridden_by", rollup.overriddenBy);
    }
    return values;
}

// Repeats the effective figures of four rollups under six form names; council and water rates each
// appear twice. Being the effective figure, a manual override carries through.
QHash<QString, QString> legacySettlementFormValues(const SettlementSnapshot &snapshot)
{
    static const std::array<std::pair<const char *, const char *>, 6> keys{{
        {"rates.municipal_purchaser_allowance", "council_rates"},
        {"rates.water_purchaser_allowance", "water_rates"},
        {"adjustments.ewu_vendor_allowance", "water_usage"},
        {"strata.levies_purchaser_allowance", "strata"},
        {"adjustments.municipal_rates_purchaser", "council_rates"},
        {"adjustments.water_rates_purchaser", "water_rates"},
    }};
    QHash<QString, QString> values;
    for (const auto &[formKey, rollupKey] : keys) {
        const auto rollup = snapshot.rollups.constFind(QLatin1String(rollupKey));
        // A rollup that does not exist leaves its names out, so a reader can tell "no such
        // outgoing" from an allowance of zero.
        if (rollup != snapshot.rollups.cend())
            values.insert(QLatin1String(formKey), amountText(rollup->effective));
    }
    return values;
}
