#pragma once

#include "estate/RollupComponent.h"
#include "foundation/numbers/Decimal.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The outgoings of one rollup key taken together, with any manual figure laid over them.
struct SettlementRollup
{
    Decimal effective; // the net allowance as a magnitude, or the manual figure
    Decimal computed;  // the net of the components' computed values, as a magnitude
    bool overridden = false;
    bool notAdjusted = false; // every outgoing of the key is not adjusted by agreement
    long periodDays = 0;
    long buyerDays = 0;
    QString explanation;
    QString direction = QStringLiteral("none");
    QStringList kinds; // raw values, in input order
    long componentCount = 0;
    std::optional<QList<RollupComponent>> components;
    std::optional<QString> overrideReason;
    std::optional<QString> overriddenAt;
    std::optional<QString> overriddenBy;
    std::optional<QJsonObject> computedSnapshot;
    bool drifted = false;
    QStringList driftFields; // of "computed", "period_days", "buyer_days"
};

// Every field but the recorded snapshot: rollups that differ only there are equal.
bool operator==(const SettlementRollup &a, const SettlementRollup &b);
