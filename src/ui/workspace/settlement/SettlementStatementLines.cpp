#include "ui/workspace/settlement/SettlementStatementLines.h"

#include "estate/DecimalText.h"
#include "ui/workspace/settlement/SettlementDisplay.h"

#include <algorithm>

namespace {

const QString kVendorToPurchaser = QStringLiteral("vendor_to_purchaser");
const QString kPurchaserToVendor = QStringLiteral("purchaser_to_vendor");
const QString kMinus = QStringLiteral("\u2212");

QString twoPlaces(const Decimal &amount)
{
    return formatDecimal(amount, 2, false);
}

bool isTransferFee(const QString &kind)
{
    return kind == u"pexa_transfer" || kind == u"lrs_registration_transfer";
}

} // namespace

namespace SettlementStatementLines {

QList<Line> headLines(const SettlementSnapshot &snapshot)
{
    return {
        Line{.label = QStringLiteral("Purchase price"), .purchaser = twoPlaces(snapshot.salePrice)},
        Line{.label = QStringLiteral("Less deposit"), .purchaser = kMinus + twoPlaces(snapshot.deposit)},
        Line{.label = QStringLiteral("Balance purchase money"),
             .purchaser = twoPlaces(snapshot.balancePurchaseMoney),
             .semibold = true},
    };
}

QList<Line> adjustmentLines(const SettlementSnapshot &snapshot)
{
    QStringList keys = snapshot.rollups.keys();
    // Plain character order, whatever the locale.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    QList<Line> lines;
    for (const QString &key : std::as_const(keys)) {
        const SettlementRollup &rollup = snapshot.rollups[key];
        if (rollup.notAdjusted)
            continue;
        Line line{.label = rowLabel(key),
                  .explanation = rollup.explanation,
                  .overridden = rollup.overridden,
                  .drifted = rollup.drifted,
                  .key = key};
        if (rollup.drifted)
            line.driftHelp = driftHelp(rollup.driftFields);
        if (rollup.direction == kVendorToPurchaser)
            line.vendor = twoPlaces(rollup.effective);
        else if (rollup.direction == kPurchaserToVendor)
            line.purchaser = twoPlaces(rollup.effective);
        lines.append(line);
    }
    return lines;
}

Line totalsLine(const SettlementSnapshot &snapshot)
{
    return Line{.label = QStringLiteral("Column totals"),
                .vendor = twoPlaces(snapshot.totalVendorAllowance),
                .purchaser = twoPlaces(snapshot.totalPurchaserAllowance),
                .semibold = true};
}

QString rowLabel(const QString &key)
{
    QStringList words = key.split(u'_');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

QString driftHelp(const QStringList &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("Inputs have changed since this override was recorded");
    QStringList names;
    for (const QString &field : fields) {
        if (field == u"computed")
            names.append(QStringLiteral("computed figure"));
        else if (field == u"period_days")
            names.append(QStringLiteral("rating period length"));
        else if (field == u"buyer_days")
            names.append(QStringLiteral("purchaser's share of the period"));
        else
            names.append(QString(field).replace(u'_', u' '));
    }
    QString joined;
    if (names.size() == 1)
        joined = names.first();
    else if (names.size() == 2)
        joined = names.first() + QStringLiteral(" and ") + names.last();
    else
        joined = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + names.last();
    return QStringLiteral("Inputs changed since override (") + joined + QStringLiteral("). Click the row to review.");
}

SettlementTabViewModel::OverrideTarget overrideTarget(const QString &key, const SettlementRollup &rollup,
                                                      const QTimeZone &zone, const QLocale &locale)
{
    SettlementTabViewModel::OverrideTarget target{key, rowLabel(key), twoPlaces(rollup.computed), std::nullopt};
    if (rollup.overridden) {
        target.existing = SettlementTabViewModel::ExistingOverride{
            twoPlaces(rollup.effective), rollup.overrideReason,
            SettlementDisplay::overrideTimeText(rollup.overriddenAt, zone, locale), rollup.overriddenBy};
    }
    return target;
}

bool showsDisbursements(const SettlementSnapshot &snapshot)
{
    return !snapshot.ledgerItems.isEmpty() || snapshot.defaultInterestDirection != u"none";
}

QList<Disbursement> disbursements(const SettlementSnapshot &snapshot)
{
    const bool actingForVendor = snapshot.balanceLabel == u"to vendor";
    QList<Disbursement> rows;
    for (const LedgerItem &item : snapshot.ledgerItems) {
        const bool transfer = isTransferFee(item.kind);
        if (transfer && actingForVendor)
            continue;
        const QString amount = twoPlaces(item.effectiveAmount());
        Disbursement row{.payee = item.paidTo, .overridden = item.overrideValue.has_value()};
        if (transfer) {
            row.label = item.description;
            row.purchaser = amount;
        } else {
            row.label = QStringLiteral("Vendor allows 1 \u00d7 ") + item.description + QStringLiteral(" @ $") + amount;
            row.vendor = amount;
        }
        rows.append(row);
    }
    return rows;
}

std::optional<Interest> defaultInterest(const SettlementSnapshot &snapshot)
{
    if (snapshot.defaultInterestDirection == u"none")
        return std::nullopt;
    const bool payable = snapshot.defaultInterestDirection == kPurchaserToVendor;
    return Interest{payable ? QStringLiteral("Payable by the purchaser") : QStringLiteral("Allowed by the vendor"),
                    (payable ? QStringLiteral("+") : kMinus) + u'$' + twoPlaces(snapshot.defaultInterestValue),
                    snapshot.defaultInterestOverridden};
}

QString balanceTitle(const SettlementSnapshot &snapshot)
{
    return QStringLiteral("Balance ") + snapshot.balanceLabel;
}

QString balanceAmount(const SettlementSnapshot &snapshot)
{
    return twoPlaces(snapshot.balance);
}

bool fundedByPurchaser(const SettlementSnapshot &snapshot)
{
    return snapshot.balanceLabel == u"from purchaser";
}

} // namespace SettlementStatementLines
