#pragma once

#include "estate/SettlementSnapshot.h"
#include "ui/workspace/model/SettlementTabViewModel.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The live adjustment statement as lines to draw: the head figures, one line per adjusted outgoing,
// the column totals, the disbursements, the default interest and the balance. Amounts are two-place
// texts without grouping ("−" before a deduction); the ledger makes them money text as it draws
// them. Nothing here computes a settlement figure: every amount comes from the snapshot.
namespace SettlementStatementLines {

// One figure row, with its amount in the Vendor column, the Purchaser column or neither.
struct Line
{
    QString label;
    std::optional<QString> vendor;
    std::optional<QString> purchaser;
    bool semibold = false;
    QString explanation;
    bool overridden = false;
    bool drifted = false;
    QString driftHelp; // the drift mark's tooltip
    QString key;       // the rollup key of an adjustment row; empty for the others
    bool operator==(const Line &) const = default;
};

// One disbursement or withholding: a vendor-side item in the Vendor column, the purchaser's
// transfer fees in the Purchaser column.
struct Disbursement
{
    QString label;
    QString payee;
    std::optional<QString> vendor;
    std::optional<QString> purchaser;
    bool overridden = false;
    bool operator==(const Disbursement &) const = default;
};

// The default interest for a late settlement, lined up with the Purchaser column.
struct Interest
{
    QString caption; // who bears it
    QString amount;  // "+$123.45" or "−$123.45"
    bool overridden = false;
};

inline const QString kPlaceholder = QStringLiteral("\u2014");

// "Purchase price", "Less deposit" and "Balance purchase money".
QList<Line> headLines(const SettlementSnapshot &snapshot);
// The adjusted outgoings by key in plain character order; one not adjusted gives no line.
QList<Line> adjustmentLines(const SettlementSnapshot &snapshot);
Line totalsLine(const SettlementSnapshot &snapshot);

// "council_rates" is "Council Rates".
QString rowLabel(const QString &key);
// What a drifted override's mark says about the inputs that changed.
QString driftHelp(const QStringList &fields);
// The figure an adjustment row hands to the override sheet; the time of an override in force is
// shown in `zone` and `locale`.
SettlementTabViewModel::OverrideTarget overrideTarget(const QString &key, const SettlementRollup &rollup,
                                                      const QTimeZone &zone = QTimeZone::systemTimeZone(),
                                                      const QLocale &locale = QLocale());

// Whether the statement has a disbursements block: a ledger item or a default interest.
bool showsDisbursements(const SettlementSnapshot &snapshot);
// The ledger items in order; on a matter acting for the vendor the purchaser's transfer fees are
// left out.
QList<Disbursement> disbursements(const SettlementSnapshot &snapshot);
// None when no default interest runs either way.
std::optional<Interest> defaultInterest(const SettlementSnapshot &snapshot);

// "Balance to vendor" or "Balance from purchaser".
QString balanceTitle(const SettlementSnapshot &snapshot);
QString balanceAmount(const SettlementSnapshot &snapshot);

// Whether the purchaser funds the balance, so the sources of funds are asked for.
bool fundedByPurchaser(const SettlementSnapshot &snapshot);

} // namespace SettlementStatementLines
