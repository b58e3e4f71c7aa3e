#pragma once

#include "estate/ComputedAdjustment.h"
#include "estate/LedgerItem.h"
#include "estate/SettlementRollup.h"
#include "estate/SourceItem.h"
#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// One computed settlement. It is never stored: documents see it only through contextValues().
struct SettlementSnapshot
{
    PlainDate settlementDate;
    Decimal salePrice;
    Decimal deposit;
    Decimal balancePurchaseMoney;
    QList<ComputedAdjustment> adjustments;
    QList<LedgerItem> ledgerItems;
    QMap<QString, SettlementRollup> rollups; // by rollup key
    Decimal totalVendorAllowance;
    Decimal totalPurchaserAllowance;
    Decimal totalLedgerDisbursements;
    Decimal totalPurchaserDisbursements;
    Decimal defaultInterestValue;
    Decimal defaultInterestComputed;
    QString defaultInterestDirection = QStringLiteral("none");
    bool defaultInterestOverridden = false;
    QList<SourceItem> sourceItems;
    Decimal totalSourceFunds;
    Decimal fundsToSettleRequired;
    Decimal sourceReconciliation;
    Decimal balance;
    QString balanceLabel;

    // The document keys: "settlement.*", "source.*", "adjustments.*", "ledger.*" and the six older
    // form keys that carry rollup figures. Amounts have 2 places and no grouping.
    QHash<QString, QString> contextValues() const;

    bool operator==(const SettlementSnapshot &) const = default;
};

// The "adjustments.<key>.*" keys of one rollup.
QHash<QString, QString> rollupContextValues(const QString &key, const SettlementRollup &rollup);
// The rollup figures under the form keys older precedents use, for the rollup keys present.
QHash<QString, QString> legacySettlementFormValues(const SettlementSnapshot &snapshot);
