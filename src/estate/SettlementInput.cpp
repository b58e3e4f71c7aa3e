/*
 * Turns a matter's flat map of field texts into one settlement input. fromFormData drives the
 * work: it settles the price and the dates first, because later builders depend on them, then
 * gathers adjustments, ledger items, overrides, sources and interest. The builders share no
 * mutable state; they fetch texts through formValue and pass them to small readers for money,
 * dates and flags. Absence travels as std::nullopt, so an outgoing with too little data is dropped
 * rather than stored half filled.
 */
#include "estate/SettlementInput.h"

#include "estate/DecimalText.h"
#include "estate/SettlementFeeSchedule.h"
#include "estate/SettlementWithholding.h"
#include "foundation/text/TextTrimming.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

using FormValues = SettlementInput::FormValues;

// A missing key gives nullopt, while a key stored with empty text gives an empty string. The
// lookup never inserts, so reading a field cannot change the form.
std::optional<QString> formValue(const FormValues &formData, const QString &key)
{
    const auto found = formData.constFind(key);
    if (found == formData.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> formValue(const FormValues &formData, const char *key)
{
    return formValue(formData, QString::fromLatin1(key));
}

// The five outgoings read from a rate period of the form.
struct RatePeriodKeys
{
    // The builders fill this struct by position, and most members are plain character pointers, so
    // two swapped keys would still compile. Keep the member order and the braced lists in step.
    AdjustmentKind kind;
    const char *amount;
    const char *start;
    const char *end;
    const char *rebate; // may be null
    // paidStatus appends its own suffixes to this: "rates.municipal" leads to
    // "rates.municipal.paid_status".
    const char *prefix;
    const char *override; // may be null
};

// Shared body of the council, water and strata builders, which differ only in the keys they pass.
std::optional<Adjustment> ratePeriodAdjustment(const FormValues &formData, const RatePeriodKeys &keys)
{
    const Decimal amount = SettlementInput::decimal(formValue(formData, keys.amount));
    const auto start = SettlementInput::date(formValue(formData, keys.start));
    const auto end = SettlementInput::date(formValue(formData, keys.end));
    // An outgoing needs both dates and an amount other than 0. An unreadable amount has already
    // become 0, so it ends here too.
    if (!start || !end || amount.isZero())
        return std::nullopt;
    Adjustment adjustment;
    adjustment.kind = keys.kind;
    adjustment.amount = amount;
    adjustment.periodStart = *start;
    adjustment.periodEnd = *end;
    adjustment.pensionRebateAmount =
        keys.rebate ? SettlementInput::decimal(formValue(formData, keys.rebate)) : Decimal();
    // The form is not asked whether the vendor is a pensioner: a rebate above 0 is taken as the
    // sign. Outgoings with a null rebate key therefore get false.
    adjustment.vendorIsPensioner = adjustment.pensionRebateAmount > Decimal();
    adjustment.paidStatus = SettlementInput::paidStatus(QString::fromLatin1(keys.prefix), formData);
    // With no override key the member keeps its default. Where there is one, a typed 0 is a real
    // override and differs from an empty field.
    if (keys.override)
        adjustment.overrideValue = SettlementInput::optionalDecimal(formValue(formData, keys.override));
    return adjustment;
}

// price x numerator / denominator, to cents with halves away from zero.
Decimal fractionOf(const Decimal &price, const WithholdingFraction &fraction)
{
    // Multiplying before dividing keeps the numerator exact: 100 at 1/11 is 100 / 11 = 9.09.
    // Rounding the fraction first to 0.09 would give 9.00. A product that cannot be formed counts
    // as 0.
    const Decimal scaled = price.multiply(fraction.first).value_or(Decimal());
    // The direct division to two places rounds once. If it yields nothing, a plain division is
    // tried and rounded afterwards, and if that fails as well the result is 0.
    return scaled.divide(fraction.second, 2, Decimal::Rounding::HalfAwayFromZero)
        .value_or(scaled.divide(fraction.second).value_or(Decimal()).rounded(2, Decimal::Rounding::HalfAwayFromZero));
}

LedgerItem ledgerItem(const char *kind, const QString &description, const Decimal &amount, const char *paidTo,
                      std::optional<Decimal> overrideValue = std::nullopt)
{
    // Values go in by position, so this list must follow the order LedgerItem expects.
    return LedgerItem{QString::fromLatin1(kind), description, amount, QString::fromLatin1(paidTo),
                      std::move(overrideValue),  std::nullopt};
}

} // namespace

// Each key is also the middle part of the form's override names, as in
// "settlement.override.strata.value", so renaming one here stops its stored overrides from being
// found.
const QStringList &SettlementInput::rollupKeys()
{
    static const QStringList keys{QStringLiteral("council_rates"),    QStringLiteral("stormwater"),
                                  QStringLiteral("water_rates"),      QStringLiteral("water_usage"),
                                  QStringLiteral("land_tax"),         QStringLiteral("strata"),
                                  QStringLiteral("community_levies"), QStringLiteral("rent"),
                                  QStringLiteral("submeter_water"),   QStringLiteral("other")};
    return keys;
}

// Price and settlement date are the two gates. Past them nothing returns early: a builder with no
// data just adds nothing. The jurisdiction keeps its default, while the matter role is always
// replaced.
std::optional<SettlementInput> SettlementInput::fromFormData(const FormValues &formData)
{
    Decimal price = decimal(formValue(formData, "transaction.sale_price"));
    // The purchase price is a fallback, read when the sale price is absent, unreadable or 0.
    if (price.isZero())
        price = decimal(formValue(formData, "transaction.purchase_price"));
    if (price.isZero())
        return std::nullopt;
    // Checked before any builder runs, because land tax, water usage, transfer fees and GST
    // withholding all need this date.
    const auto settlementDate = date(formValue(formData, "transaction.settlement_date"));
    if (!settlementDate)
        return std::nullopt;
    // Without a readable exchange date the settlement date stands in, so the foreign resident
    // withholding can still look up its threshold and rate.
    const PlainDate exchangeDate = date(formValue(formData, "transaction.exchange_date")).value_or(*settlementDate);

    SettlementInput input;
    input.settlementDate = *settlementDate;
    input.salePrice = price;
    input.depositPaid = decimal(formValue(formData, "transaction.deposit_amount"));

    // The order of this list is the order of the adjustments in the result. Entries that came back
    // empty are skipped.
    for (const auto &adjustment :
         {councilRatesAdjustment(formData), waterRatesAdjustment(formData), strataLeviesAdjustment(formData),
          strataSinkingAdjustment(formData), strataSpecialLevyAdjustment(formData),
          landTaxAdjustment(formData, *settlementDate), waterUsageAdjustment(formData, *settlementDate)}) {
        if (adjustment)
            input.adjustments.append(*adjustment);
    }

    // The amount is given as an integer and a power of ten: 17570 with -2 is 175.70. Unlike the
    // transfer fees, it does not depend on the settlement date.
    if (isTrue(formValue(formData, "finance.has_mortgage")))
        input.ledgerItems.append(ledgerItem("discharge_of_mortgage", QStringLiteral("Discharge of Mortgage"),
                                            *Decimal::fromParts(17570, -2), "NSW LRS"));
    if (isTrue(formValue(formData, "property.is_strata")))
        input.ledgerItems.append(ledgerItem("s184_certificate", QStringLiteral("Section 184 Certificate"),
                                            *Decimal::fromParts(11990, -2), "NSW LRS"));
    // Transfer fees come before withholding in the ledger, and both follow the fixed certificate
    // and discharge items above.
    input.ledgerItems.append(transferFeeItems(formData, *settlementDate));
    input.ledgerItems.append(withholdingItems(formData, price, *settlementDate, exchangeDate));

    input.rollupOverrides = rollupOverridesFrom(formData);
    input.sourceItems = sourceItemsFrom(formData);
    input.defaultInterest = defaultInterestFrom(formData);
    input.matterRole = matterRoleFrom(formData);
    input.pensionRebateConvention = pensionRebateConventionFrom(formData);
    return input;
}

std::optional<Adjustment> SettlementInput::councilRatesAdjustment(const FormValues &formData)
{
    return ratePeriodAdjustment(formData,
                                {AdjustmentKind::councilRates, "rates.municipal_amount", "rates.municipal_start_date",
                                 "rates.municipal_end_date", "rates.municipal_pensioner_rebate", "rates.municipal",
                                 "rates.municipal_purchaser_allowance_override"});
}

std::optional<Adjustment> SettlementInput::waterRatesAdjustment(const FormValues &formData)
{
    return ratePeriodAdjustment(formData,
                                {AdjustmentKind::waterService, "rates.water_amount", "rates.water_start_date",
                                 "rates.water_end_date", "rates.water_pensioner_rebate", "rates.water",
                                 "rates.water_purchaser_allowance_override"});
}

std::optional<Adjustment> SettlementInput::strataLeviesAdjustment(const FormValues &formData)
{
    // The null at the end means that strata levies take no override here. The write-back figure
    // serves as their pension rebate.
    return ratePeriodAdjustment(formData,
                                {AdjustmentKind::strataAdmin, "strata.levies_amount", "strata.levies_start_date",
                                 "strata.levies_end_date", "strata.sl_pension_writeback", "strata.levies", nullptr});
}

std::optional<Adjustment> SettlementInput::strataSinkingAdjustment(const FormValues &formData)
{
    // Neither a rebate nor an override key exists for this levy, so both pointers are null.
    return ratePeriodAdjustment(formData,
                                {AdjustmentKind::strataSinking, "strata.sinking_amount", "strata.sinking_start_date",
                                 "strata.sinking_end_date", nullptr, "strata.sinking", nullptr});
}

std::optional<Adjustment> SettlementInput::strataSpecialLevyAdjustment(const FormValues &formData)
{
    return ratePeriodAdjustment(formData,
                                {AdjustmentKind::strataSpecial, "strata.special_levy_amount",
                                 "strata.special_levy_start_date", "strata.special_levy_end_date", nullptr,
                                 "strata.special_levy", nullptr});
}

// Land tax has no period on the form, so it is spread over the calendar year of settlement.
// Settling on 14 March 2025 gives 1 January to 31 December 2025.
std::optional<Adjustment> SettlementInput::landTaxAdjustment(const FormValues &formData,
                                                             const PlainDate &settlementDate)
{
    // The flag decides first: an amount entered without it is ignored.
    if (!isTrue(formValue(formData, "land_tax.adjustable")))
        return std::nullopt;
    const Decimal amount = decimal(formValue(formData, "land_tax.amount"));
    if (amount.isZero())
        return std::nullopt;
    Adjustment adjustment;
    adjustment.kind = AdjustmentKind::landTax;
    adjustment.amount = amount;
    adjustment.periodStart = PlainDate{settlementDate.year, 1, 1};
    adjustment.periodEnd = PlainDate{settlementDate.year, 12, 31};
    // Fixed as paid; unlike the rate periods, no paid status is read for land tax.
    adjustment.paidStatus = PaidStatus::paid;
    adjustment.overrideValue = optionalDecimal(formValue(formData, "land_tax.purchaser_allowance_override"));
    return adjustment;
}

// Usage is described by a daily average and a unit cost, not by a total, so the amount stays at
// its default. The period runs from the meter reading to settlement.
std::optional<Adjustment> SettlementInput::waterUsageAdjustment(const FormValues &formData,
                                                                const PlainDate &settlementDate)
{
    const auto meterRead = date(formValue(formData, "rates.water_meter_reading_date"));
    Decimal average = decimal(formValue(formData, "rates.water_avg_daily_kl"));
    // A second field name can hold the average; it is tried when the first gives 0.
    if (average.isZero())
        average = decimal(formValue(formData, "Average_Daily_Water_Usage_(kL)"));
    const Decimal cost = decimal(formValue(formData, "rates.water_cost_per_kl"));
    // All three figures are required, since a usage charge cannot be worked out without any one of
    // them.
    if (!meterRead || average.isZero() || cost.isZero())
        return std::nullopt;
    Adjustment adjustment;
    adjustment.kind = AdjustmentKind::waterUsage;
    adjustment.periodStart = *meterRead;
    adjustment.periodEnd = settlementDate;
    adjustment.paidStatus = PaidStatus::unpaidAtSettlement;
    adjustment.meterReadDate = *meterRead;
    adjustment.avgDailyKl = average;
    adjustment.costPerKl = cost;
    return adjustment;
}

// The written status outranks the flag: "not_adjusted_by_agreement" is looked at only when the
// status is missing or blank.
PaidStatus SettlementInput::paidStatus(const QString &prefix, const FormValues &formData)
{
    QString status =
        formValue(formData, prefix + QStringLiteral(".paid_status")).value_or(QString()).trimmed().toLower();
    if (status.isEmpty()) {
        return isTrue(formValue(formData, prefix + QStringLiteral(".not_adjusted_by_agreement")))
            ? PaidStatus::notAdjustedByAgreement
            : PaidStatus::paid;
    }
    // Underscores and hyphens become spaces so that "not_adjusted", "Not-Adjusted" and "not
    // adjusted" all match the one phrase below.
    status.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    // This test comes before the next one, so a text that begins with "unpaid" and also mentions
    // "not adjusted" counts as unpaid.
    if (status.startsWith(QLatin1String("unpaid")))
        return PaidStatus::unpaidAtSettlement;
    if (status.contains(QLatin1String("not adjusted")))
        return PaidStatus::notAdjustedByAgreement;
    // Text that matches neither phrase counts as paid, the same as no text.
    return PaidStatus::paid;
}

// A fee comes from the schedule version in force on the settlement date. When none is found its
// item is left out, not listed at 0, and its override is not read.
QList<LedgerItem> SettlementInput::transferFeeItems(const FormValues &formData, const PlainDate &settlementDate)
{
    QList<LedgerItem> items;
    // The single-transfer fee is preferred; the general "transfer" key is tried when that lookup
    // finds nothing.
    auto pexa = settlementFee(u"pexa", QStringLiteral("transfer_single"), settlementDate);
    if (!pexa)
        pexa = settlementFee(u"pexa", QStringLiteral("transfer"), settlementDate);
    if (pexa)
        items.append(ledgerItem("pexa_transfer", QStringLiteral("PEXA lodgement (Transfer)"), *pexa, "PEXA",
                                optionalDecimal(formValue(formData, "settlement.pexa_transfer_override"))));
    if (const auto lrs = settlementFee(u"lrs_nsw", QStringLiteral("registration_transfer"), settlementDate))
        items.append(ledgerItem("lrs_registration_transfer", QStringLiteral("LRS registration (Transfer)"), *lrs,
                                "NSW LRS", optionalDecimal(formValue(formData, "settlement.lrs_transfer_override"))));
    return items;
}

// Two independent taxes, each with its own reference date: GST withholding goes by the settlement
// date, the foreign resident one by the exchange date. Both are taken on the full price.
QList<LedgerItem> SettlementInput::withholdingItems(const FormValues &formData, const Decimal &price,
                                                    const PlainDate &settlementDate, const PlainDate &exchangeDate)
{
    QList<LedgerItem> items;
    if (isTrue(formValue(formData, "gst.withholding_applies"))) {
        const bool marginScheme = isTrue(formValue(formData, "gst.margin_scheme"));
        // No fraction for the date means no item, even when the form says that withholding
        // applies.
        if (const auto fraction = gstWithholdingFraction(settlementDate, marginScheme)) {
            items.append(ledgerItem("gst_withholding",
                                    marginScheme ? QStringLiteral("GST withholding (7% margin scheme)")
                                                 : QStringLiteral("GST withholding (1/11th)"),
                                    fractionOf(price, *fraction), "ATO",
                                    optionalDecimal(formValue(formData, "gst.withholding_override"))));
        }
    }

    const bool foreign = isTrue(formValue(formData, "frcgw.vendor_is_foreign_resident"));
    // Only an explicit "false" counts as having no clearance certificate. A missing or empty
    // answer does not trigger the withholding by itself.
    const bool noClearance =
        formValue(formData, "frcgw.clearance_certificate").value_or(QString()).toLower() == QLatin1String("false");
    const auto threshold = frcgwThreshold(exchangeDate);
    // The threshold is inclusive: a price equal to it is caught. If no threshold exists for the
    // date, price is no bar. The "not_applicable" flag overrules everything else.
    const bool due = !isTrue(formValue(formData, "frcgw.not_applicable")) && (!threshold || price >= *threshold)
        && (foreign || noClearance);
    if (due) {
        if (const auto rate = frcgwRate(exchangeDate)) {
            items.append(ledgerItem("frcgw_withholding", QStringLiteral("FRCGW remittance to ATO"),
                                    fractionOf(price, *rate), "ATO",
                                    optionalDecimal(formValue(formData, "frcgw.withholding_override"))));
        }
    }
    return items;
}

// Reads one group of fields per rollup key, such as "settlement.override.rent.value" with its
// reason, time, author and snapshot. Only the value decides whether an override exists; the rest
// is extra detail.
QMap<QString, RollupOverride> SettlementInput::rollupOverridesFrom(const FormValues &formData)
{
    QMap<QString, RollupOverride> overrides;
    for (const QString &key : rollupKeys()) {
        const QString prefix = QStringLiteral("settlement.override.") + key + QLatin1Char('.');
        const auto valueText = formValue(formData, prefix + QStringLiteral("value"));
        if (!valueText || trimmedSpacesAndTabs(*valueText).isEmpty())
            continue;
        // Unreadable text becomes 0 here, so it must pass the same reason test as a typed 0.
        const Decimal value = decimal(valueText);
        const QString reason = formValue(formData, prefix + QStringLiteral("reason")).value_or(QString());
        if (value.isZero() && trimmedSpacesAndTabs(reason).isEmpty())
            continue; // a zero figure needs a reason
        RollupOverride rollupOverride;
        rollupOverride.value = value;
        if (!reason.isEmpty())
            rollupOverride.reason = reason;
        const QString at = formValue(formData, prefix + QStringLiteral("overridden_at")).value_or(QString());
        // A time that cannot be normalised leaves this member empty but does not discard the
        // override.
        if (!at.isEmpty())
            rollupOverride.overriddenAt = normalizedTimestamp(at);
        const QString by = formValue(formData, prefix + QStringLiteral("overridden_by")).value_or(QString());
        if (!by.isEmpty())
            rollupOverride.overriddenBy = by;
        const QString snapshot = formValue(formData, prefix + QStringLiteral("snapshot")).value_or(QString());
        if (!snapshot.isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(snapshot.toUtf8(), &error);
            // Only a JSON object is kept. Broken JSON, or an array at the top level, leaves the
            // snapshot unset and the override still stands.
            if (error.error == QJsonParseError::NoError && document.isObject())
                rollupOverride.computedSnapshot = document.object();
        }
        // The result is a QMap, so iterating it gives alphabetical key order, not the order of
        // rollupKeys.
        overrides.insert(key, rollupOverride);
    }
    return overrides;
}

QList<SourceItem> SettlementInput::sourceItemsFrom(const FormValues &formData)
{
    // The first text builds the field names, as in "source.loan_advance_amount", and is stored as
    // the item's kind. The second is the description.
    static const std::array<std::pair<const char *, const char *>, 3> kinds{{
        {"deposit_released", "Deposit released"},
        {"loan_advance", "Loan advance"},
        {"purchaser_equity", "Purchaser's own funds"},
    }};
    QList<SourceItem> items;
    for (const auto &[kind, description] : kinds) {
        const QString prefix = QStringLiteral("source.") + QLatin1String(kind);
        const Decimal amount = decimal(formValue(formData, prefix + QStringLiteral("_amount")));
        // The amount decides: with 0 or unreadable text the source is skipped and its override is
        // not read.
        if (amount.isZero())
            continue;
        items.append(SourceItem{QString::fromLatin1(kind), QString::fromUtf8(description), amount,
                                optionalDecimal(formValue(formData, prefix + QStringLiteral("_override"))),
                                std::nullopt});
    }
    return items;
}

// A claim exists if it has both a rate and days late, or else an override. An override of 0 is
// enough, because presence is tested, not size.
std::optional<DefaultInterest> SettlementInput::defaultInterestFrom(const FormValues &formData)
{
    DefaultInterest interest;
    interest.rate = decimal(formValue(formData, "interest.rate"));
    const QString days = formValue(formData, "interest.days_late").value_or(QString());
    if (!days.isEmpty()) {
        bool ok = false;
        // Days pass through the money reader, so "1,000" is accepted, and fractions are cut off:
        // "3.9" gives 3. A number too large for long becomes 0.
        const long whole = decimal(days).toFixedText(0, Decimal::Rounding::TowardZero).toLong(&ok);
        interest.daysLate = ok ? whole : 0;
    }
    interest.overrideValue = optionalDecimal(formValue(formData, "interest.override"));
    if ((interest.rate.isZero() || interest.daysLate == 0) && !interest.overrideValue)
        return std::nullopt;
    const QString direction = formValue(formData, "interest.direction").value_or(QString()).toLower();
    // Any other text, or none, means that the purchaser pays the vendor.
    interest.direction = direction == QLatin1String("vendor_to_purchaser") ? QStringLiteral("vendor_to_purchaser")
                                                                           : QStringLiteral("purchaser_to_vendor");
    const QString reason = formValue(formData, "interest.override_reason").value_or(QString());
    if (!reason.isEmpty())
        interest.overrideReason = reason;
    return interest;
}

// "sale" is tested first, so a type naming both sale and purchase gives "vendor", as does one
// naming neither.
QString SettlementInput::matterRoleFrom(const FormValues &formData)
{
    const QString type = formValue(formData, "matter.type").value_or(QString()).toLower();
    if (type.contains(QLatin1String("sale")))
        return QStringLiteral("vendor");
    if (type.contains(QLatin1String("purchase")))
        return QStringLiteral("purchaser");
    return QStringLiteral("vendor");
}

// The match ignores case but not surrounding spaces; everything except "gross" gives net.
PensionRebateConvention SettlementInput::pensionRebateConventionFrom(const FormValues &formData)
{
    return formValue(formData, "firm.pension_rebate_convention").value_or(QString()).toLower() == QLatin1String("gross")
        ? PensionRebateConvention::gross
        : PensionRebateConvention::net;
}

Decimal SettlementInput::decimal(const std::optional<QString> &text, const Decimal &defaultValue)
{
    if (!text)
        return defaultValue;
    return money(*text).value_or(defaultValue);
}

std::optional<Decimal> SettlementInput::money(QStringView text)
{
    QString cleaned = trimmedSpacesAndTabs(text).toString();
    // "$ 1,250.50" becomes "1250.50". Commas are dropped wherever they stand, so they cannot serve
    // as a decimal point: "12,50" is read as 1250.
    cleaned.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (cleaned.isEmpty())
        return std::nullopt;
    return parsePosixDecimal(cleaned);
}

// Returning 0 and returning nothing mean different things to the callers: the first overrides a
// figure with 0, the second leaves the computed figure in charge.
std::optional<Decimal> SettlementInput::optionalDecimal(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return decimal(text);
}

// The length picks the path: ten characters are a bare date, more must carry a separator and a
// time, fewer are refused.
std::optional<PlainDate> SettlementInput::date(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.size() < 10)
        return std::nullopt;
    if (trimmed.size() == 10)
        return PlainDate::fromIsoText(trimmed);
    if (trimmed[10] != QLatin1Char('T') && trimmed[10] != QLatin1Char(' '))
        return std::nullopt;
    // Seconds are optional, and a fraction must have exactly three or six digits. The timestamp
    // pattern further down is looser and takes one to six.
    static const QRegularExpression time(
        QStringLiteral("^[0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]{3}|\\.[0-9]{6})?)?([+-][0-9]{2}:[0-9]{2})?$"));
    const QString rest = trimmed.mid(11);
    if (!time.match(rest).hasMatch())
        return std::nullopt;
    // The parser is given one form whatever was typed: "2025-03-14 09:30" is passed on as
    // "2025-03-14T09:30".
    return PlainDate::fromIsoText(QString(trimmed.left(10) + QLatin1Char('T') + rest));
}

// "2025-03-14 09:30:00Z" comes out as "2025-03-14T09:30:00+00:00". The text is not trimmed, so a
// leading or trailing space makes the match fail.
std::optional<QString> SettlementInput::normalizedTimestamp(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1Char('Z'), QStringLiteral("+00:00"));
    // The size test guards the index, since short text has no character at position 10.
    if (normalized.size() >= 11 && normalized[10] == QLatin1Char(' '))
        normalized[10] = QLatin1Char('T');
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]{1,6})?)?([+-][0-9]{2}:[0-9]{2})?$"));
    if (!pattern.match(normalized).hasMatch())
        return std::nullopt;
    return normalized;
}

// No trimming takes place, so "TRUE" is true but "true" with a space around it is not.
bool SettlementInput::isTrue(const std::optional<QString> &text)
{
    return text && text->toLower() == QLatin1String("true");
}
