#pragma once

#include "estatelib/FeeSchedule.h"
#include "estatelib/Quote.h"

#include <QStringView>

#include <optional>

// Reads the gross value of an estate as typed: "$" and "," anywhere are dropped, white space
// trimmed; then only digits with at most one point and at most two decimals, not negative.
class EstateValueParser final
{
public:
    EstateValueParser() = delete;
    static std::optional<Decimal> parse(QStringView text);
};

// Prices a value against a fee schedule. The bracket is the first whose bounds hold the value (a
// bracket from zero also holds zero), or the last when none does.
class BracketEvaluator final
{
public:
    BracketEvaluator() = delete;
    // Base fee plus the rate per unit for the value above the lower bound, in proportion; rounded
    // to cents, halves away from zero.
    static Decimal progressiveFee(const Decimal &value, const ProgressiveSchedule &schedule);
    // The bracket's fee, unrounded.
    static Decimal steppedFee(const Decimal &value, const SteppedSchedule &schedule);
};

// Builds a quote: professional costs, GST of 10 per cent on them when asked for, the filing fee
// (which never bears GST), the total and the citations of both schedules.
class QuoteBuilder final
{
public:
    QuoteBuilder() = delete;
    static Quote build(const EstateInput &input, const ProgressiveSchedule &professional, const SteppedSchedule &filing,
                       const QDateTime &calculatedAt);
};
