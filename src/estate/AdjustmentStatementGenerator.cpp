#include "estate/AdjustmentStatementGenerator.h"

#include "estate/DecimalText.h"
#include "estate/SettlementComputation.h"

#include <QStringList>

#include <algorithm>

namespace {

using Generator = AdjustmentStatementGenerator;

using namespace AdjustmentDirections;

QString repeated(char16_t character, int count)
{
    return QString(count, QChar(character));
}

QString headerLabel(const char *label)
{
    return QString::fromLatin1(label).leftJustified(12, QLatin1Char(' '));
}

QString csvText(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\"\"")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<QString> money(const std::optional<Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    return moneyText(*amount);
}

} // namespace

QString AdjustmentStatementGenerator::humanize(const QString &key)
{
    QString spaced = key;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList pieces = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &piece : pieces)
        piece[0] = piece[0].toUpper();
    return pieces.join(QLatin1Char(' '));
}

QString AdjustmentStatementGenerator::longDate(const PlainDate &date)
{
    static const std::array<const char *, 12> months{"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
    const QString month =
        date.month >= 1 && date.month <= 12 ? QString::fromLatin1(months[date.month - 1]) : QString::number(date.month);
    return QString::number(date.day) + QLatin1Char(' ') + month + QLatin1Char(' ') + QString::number(date.year);
}

QString AdjustmentStatementGenerator::row(const QString &label, const std::optional<QString> &to,
                                          const std::optional<QString> &by, int amountWidth)
{
    return label.leftJustified(48, QLatin1Char(' '), true) + QLatin1Char(' ')
        + to.value_or(QString()).rightJustified(amountWidth, QLatin1Char(' ')) + QLatin1Char(' ')
        + by.value_or(QString()).rightJustified(amountWidth, QLatin1Char(' '));
}

QString AdjustmentStatementGenerator::csvMoney(const std::optional<Decimal> &amount)
{
    if (!amount)
        return QString();
    return QLatin1Char('"') + moneyText(*amount) + QLatin1Char('"');
}

QString AdjustmentStatementGenerator::clientExplanation(const QString &label, const Decimal &amount, bool clientAllows)
{
    return QStringLiteral("An adjustment of ") + moneyText(amount) + QStringLiteral(" for ") + label.toLower()
        + QStringLiteral(", where ")
        + (clientAllows ? QStringLiteral("you allow the other party") : QStringLiteral("the other party allows you"))
        + QLatin1Char('.');
}

QList<AdjustmentStatementGenerator::Line> AdjustmentStatementGenerator::statementLines(
    const SettlementSnapshot &snapshot, bool actingForVendor)
{
    QList<Line> lines;
    for (auto it = snapshot.rollups.cbegin(); it != snapshot.rollups.cend(); ++it) {
        const SettlementRollup &rollup = it.value();
        if (rollup.notAdjusted || rollup.direction == kNone)
            continue;
        const bool toVendor = rollup.direction == kPurchaserToVendor;
        Line line;
        line.label = humanize(it.key());
        (toVendor ? line.by : line.to) = rollup.effective;
        line.explanation = rollup.explanation;
        line.overridden = rollup.overridden;
        const bool clientAllows = toVendor ? !actingForVendor : actingForVendor;
        line.clientExplanation = clientExplanation(line.label, rollup.effective, clientAllows);
        lines.append(line);
    }
    for (const LedgerItem &item : snapshot.ledgerItems) {
        if (isPurchaserDisbursementKind(item.kind))
            continue;
        const Decimal amount = item.effectiveAmount();
        if (amount.isZero())
            continue;
        Line line;
        line.label = item.description.isEmpty() ? humanize(item.kind) : item.description;
        line.to = amount;
        line.explanation = item.paidTo.isEmpty() ? QString() : QStringLiteral("Paid to ") + item.paidTo;
        line.overridden = item.overrideValue.has_value();
        line.clientExplanation = QStringLiteral("An allowance of ") + moneyText(amount) + QStringLiteral(" for ")
            + line.label.toLower() + QLatin1Char('.');
        lines.append(line);
    }
    if (snapshot.defaultInterestDirection != kNone && !snapshot.defaultInterestValue.isZero()) {
        Line line;
        line.label = QStringLiteral("Default interest (cl 14.5)");
        (snapshot.defaultInterestDirection == kPurchaserToVendor ? line.by : line.to) = snapshot.defaultInterestValue;
        line.explanation = QStringLiteral("Interest on late settlement");
        line.overridden = snapshot.defaultInterestOverridden;
        line.clientExplanation = QStringLiteral("Interest of ") + moneyText(snapshot.defaultInterestValue)
            + QStringLiteral(" for late settlement.");
        lines.append(line);
    }
    return lines;
}

QString AdjustmentStatementGenerator::practitionerStatement(const SettlementSnapshot &snapshot, const Header &header)
{
    const QList<Line> lines = statementLines(snapshot, header.actingForVendor);
    // Both amount columns are as wide as the widest amount, so that they stay straight from
    // $1,000,000.00 up; the rules grow with them.
    QList<Decimal> amounts{snapshot.salePrice,
                           snapshot.deposit,
                           snapshot.balancePurchaseMoney,
                           snapshot.totalVendorAllowance,
                           snapshot.totalPurchaserAllowance,
                           snapshot.balance};
    for (const Line &line : lines)
        amounts.append(line.by ? *line.by : line.to.value_or(Decimal()));
    int width = kAmountWidth;
    for (const Decimal &amount : amounts)
        width = std::max(width, int(moneyText(amount).size()));
    const int extra = width - kAmountWidth;
    const QString lightRule = repeated(u'\u2500', 70 + 2 * extra);
    const auto columns = [width](const QString &label, const std::optional<QString> &to,
                                 const std::optional<QString> &by) { return Generator::row(label, to, by, width); };
    QStringList out{
        QStringLiteral("                  ADJUSTMENT STATEMENT"),
        QString(),
        headerLabel("Matter:") + header.matterReference,
        headerLabel("Date:") + longDate(header.settlementDate),
        headerLabel("Property:")
            + (header.propertyAddress.isEmpty() ? QStringLiteral("Property address not specified")
                                                : header.propertyAddress),
        headerLabel("Client:") + header.clientName,
        headerLabel("Acting for:") + (header.actingForVendor ? QStringLiteral("Vendor") : QStringLiteral("Purchaser")),
    };
    if (!header.opposingFirm.isEmpty() || !header.opposingAttention.isEmpty()) {
        out.append(QString());
        if (!header.opposingFirm.isEmpty())
            out.append(headerLabel("To:") + header.opposingFirm);
        if (!header.opposingAttention.isEmpty())
            out.append(headerLabel("Attention:") + header.opposingAttention);
        if (!header.opposingReference.isEmpty())
            out.append(headerLabel("Your Ref:") + header.opposingReference);
    }
    out << QString() << lightRule << QString();
    out << columns(QString(), QStringLiteral("To"), QStringLiteral("By")) << lightRule;
    out << columns(QStringLiteral("By sale price"), std::nullopt, moneyText(snapshot.salePrice));
    out << columns(QStringLiteral("Less deposit"), moneyText(snapshot.deposit), std::nullopt);
    out << columns(QStringLiteral("By balance purchase money"), std::nullopt, moneyText(snapshot.balancePurchaseMoney));
    out << QString();
    bool anyOverridden = false;
    for (const Line &line : lines) {
        anyOverridden = anyOverridden || line.overridden;
        const QString label = (line.by ? QStringLiteral("By ") : QStringLiteral("To ")) + line.label.toLower()
            + (line.overridden ? QStringLiteral(" *") : QString());
        out << columns(label, money(line.to), money(line.by));
    }
    out << lightRule;
    out << columns(QString(), moneyText(snapshot.totalVendorAllowance), moneyText(snapshot.totalPurchaserAllowance));
    out << QString(50 + extra, QLatin1Char(' ')) + repeated(u'\u2500', 15 + extra);
    out << columns(QStringLiteral("Balance ") + snapshot.balanceLabel, std::nullopt, moneyText(snapshot.balance));
    out << repeated(u'\u2550', 70 + 2 * extra);
    if (anyOverridden)
        out << QString() << QStringLiteral("* manually overridden figure");
    return out.join(QLatin1Char('\n'));
}

QString AdjustmentStatementGenerator::clientLetter(const SettlementSnapshot &snapshot, const Header &header)
{
    const QList<Line> lines = statementLines(snapshot, header.actingForVendor);
    QStringList out{
        QStringLiteral("Dear ") + (header.clientName.isEmpty() ? QStringLiteral("Client") : header.clientName)
            + QLatin1Char(','),
        QString(),
        QStringLiteral("Below is a summary of the settlement figures for your ")
            + (header.actingForVendor ? QStringLiteral("sale") : QStringLiteral("purchase")) + QStringLiteral(" of ")
            + (header.propertyAddress.isEmpty() ? QStringLiteral("the property") : header.propertyAddress)
            + QLatin1Char('.'),
        QString(),
        QStringLiteral("The price is ") + moneyText(snapshot.salePrice)
            + QStringLiteral(". After allowing for the deposit of ") + moneyText(snapshot.deposit)
            + QStringLiteral(", the balance of purchase money is ") + moneyText(snapshot.balancePurchaseMoney)
            + QLatin1Char('.'),
        QString(),
    };
    if (!lines.isEmpty()) {
        out << QStringLiteral("The following adjustments have been made:") << QString();
        for (const Line &line : lines)
            out << QStringLiteral("  \u2022 ") + line.clientExplanation;
        out << QString();
    }
    out << QStringLiteral("The balance ") + snapshot.balanceLabel + QStringLiteral(" at settlement is ")
            + moneyText(snapshot.balance) + QLatin1Char('.');
    out << QString();
    out << QStringLiteral("If you have any questions about these figures, please do not hesitate to contact us.");
    return out.join(QLatin1Char('\n'));
}

QString AdjustmentStatementGenerator::detailedBreakdown(const SettlementSnapshot &snapshot, const Header &header)
{
    const QString heavyRule = repeated(u'\u2550', 60);
    const QString sectionRule = repeated(u'\u2500', 40);
    QStringList out{
        QStringLiteral("DETAILED CALCULATION BREAKDOWN"),
        heavyRule,
        QString(),
        QStringLiteral("Matter: ") + header.matterReference,
        QStringLiteral("Settlement Date: ") + longDate(header.settlementDate),
        QString(),
        QStringLiteral("BALANCE PURCHASE MONEY"),
        QStringLiteral("  Sale price:      ") + moneyText(snapshot.salePrice),
        QStringLiteral("  Less deposit:    ") + moneyText(snapshot.deposit),
        QStringLiteral("  Balance:         ") + moneyText(snapshot.balancePurchaseMoney),
        QString(),
    };
    for (auto it = snapshot.rollups.cbegin(); it != snapshot.rollups.cend(); ++it) {
        const SettlementRollup &rollup = it.value();
        if (rollup.notAdjusted || rollup.direction == kNone)
            continue;
        out << humanize(it.key()).toUpper() << sectionRule << QStringLiteral("  ") + rollup.explanation;
        if (rollup.components && rollup.components->size() >= 2) {
            for (const RollupComponent &component : *rollup.components)
                out << QStringLiteral("    \u2013 ") + humanize(component.kind) + QStringLiteral(": ")
                        + moneyText(component.effective);
        }
        const QLatin1String side = rollup.direction == kPurchaserToVendor ? QLatin1String("  By (to vendor): ")
                                                                          : QLatin1String("  To (to purchaser): ");
        out << side + moneyText(rollup.effective);
        if (rollup.overridden)
            out << QStringLiteral("  * manually overridden");
        out << QString();
    }
    out << heavyRule << QStringLiteral("SUMMARY");
    out << QStringLiteral("  Total By (to vendor):    ") + moneyText(snapshot.totalPurchaserAllowance);
    out << QStringLiteral("  Total To (to purchaser): ") + moneyText(snapshot.totalVendorAllowance);
    if (!snapshot.totalLedgerDisbursements.isZero())
        out << QStringLiteral("  Vendor disbursements:    ") + moneyText(snapshot.totalLedgerDisbursements);
    out << QStringLiteral("  Balance ") + snapshot.balanceLabel + QStringLiteral(":  ") + moneyText(snapshot.balance);
    return out.join(QLatin1Char('\n'));
}

QString AdjustmentStatementGenerator::text(Mode mode, const SettlementSnapshot &snapshot, const Header &header)
{
    switch (mode) {
    case Mode::practitioner:
        return practitionerStatement(snapshot, header);
    case Mode::client:
        return clientLetter(snapshot, header);
    case Mode::detailed:
        break;
    }
    return detailedBreakdown(snapshot, header);
}

QString AdjustmentStatementGenerator::csv(const SettlementSnapshot &snapshot)
{
    QStringList rows{QStringLiteral("Item,By (to vendor),To (to purchaser),Notes")};
    rows << csvText(QStringLiteral("Balance purchase money")) + QLatin1Char(',')
            + csvMoney(snapshot.balancePurchaseMoney) + QStringLiteral(",,")
            + csvText(QStringLiteral("Sale ") + moneyText(snapshot.salePrice) + QStringLiteral(" less deposit ")
                      + moneyText(snapshot.deposit));
    rows << QString();
    for (const Line &line : statementLines(snapshot, false)) {
        rows << csvText(line.label) + QLatin1Char(',') + csvMoney(line.by) + QLatin1Char(',') + csvMoney(line.to)
                + QLatin1Char(',')
                + csvText(line.explanation + (line.overridden ? QStringLiteral(" [OVERRIDDEN]") : QString()));
    }
    rows << QString();
    rows << csvText(QStringLiteral("Total adjustments")) + QLatin1Char(',') + csvMoney(snapshot.totalPurchaserAllowance)
            + QLatin1Char(',') + csvMoney(snapshot.totalVendorAllowance) + QStringLiteral(",\"\"");
    rows << csvText(QStringLiteral("Balance ") + snapshot.balanceLabel) + QLatin1Char(',') + csvMoney(snapshot.balance)
            + QStringLiteral(",,\"\"");
    return rows.join(QLatin1Char('\n'));
}
