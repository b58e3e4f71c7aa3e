#pragma once

#include "estate/SettlementSnapshot.h"
#include "foundation/json/EnumCoding.h"
#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The documents a conveyancer hands out for one computed settlement: the practitioner's statement
// in fixed-width columns, a plain-language letter to the client, a detailed breakdown and a CSV.
// Every amount comes from the snapshot; nothing is computed here. Texts are lines joined with "\n",
// without a final line break. (The PDF of a text is drawn by AdjustmentStatementPdf.)
class AdjustmentStatementGenerator final
{
public:
    enum class Mode {
        practitioner,
        client,
        detailed
    };

    // What the caller knows about the matter.
    struct Header
    {
        QString matterReference;
        QString clientName;
        QString propertyAddress;
        PlainDate settlementDate;
        bool actingForVendor = false;
        QString opposingFirm;
        QString opposingAttention;
        QString opposingReference;
    };

    // One adjusted figure; exactly one of `by` (allowed to the vendor) and `to` (to the purchaser).
    struct Line
    {
        QString label;
        std::optional<Decimal> by;
        std::optional<Decimal> to;
        QString explanation;
        bool overridden = false;
        QString clientExplanation;
    };

    static QString practitionerStatement(const SettlementSnapshot &snapshot, const Header &header);
    static QString clientLetter(const SettlementSnapshot &snapshot, const Header &header);
    static QString detailedBreakdown(const SettlementSnapshot &snapshot, const Header &header);
    // The text of `mode`.
    static QString text(Mode mode, const SettlementSnapshot &snapshot, const Header &header);
    static QString csv(const SettlementSnapshot &snapshot);

    // The rollups (by key, skipping those not adjusted or without direction), the ledger items
    // deducted from the balance (skipping zero amounts) and the default interest.
    static QList<Line> statementLines(const SettlementSnapshot &snapshot, bool actingForVendor);
    static QString clientExplanation(const QString &label, const Decimal &amount, bool clientAllows);
    // "council_rates" reads "Council Rates".
    static QString humanize(const QString &key);
    // "5 March 2026".
    static QString longDate(const PlainDate &date);
    // The width of the "To" and "By" columns unless an amount of the statement is wider.
    static constexpr int kAmountWidth = 12;

    // The label in 48 characters (cut when longer), then "To" and "By" right-aligned in
    // `amountWidth` each; an amount wider than its cell widens the row rather than being cut.
    static QString row(const QString &label, const std::optional<QString> &to, const std::optional<QString> &by,
                       int amountWidth = kAmountWidth);
    static QString csvMoney(const std::optional<Decimal> &amount);

    AdjustmentStatementGenerator() = delete;
};

template <>
struct EnumCoding<AdjustmentStatementGenerator::Mode>
{
    static constexpr auto table = RawValueTable<AdjustmentStatementGenerator::Mode, 3>({{
        {AdjustmentStatementGenerator::Mode::practitioner, "practitioner"},
        {AdjustmentStatementGenerator::Mode::client, "client"},
        {AdjustmentStatementGenerator::Mode::detailed, "detailed"},
    }});
};
