#pragma once

#include "estatelib/Jurisdiction.h"
#include "estatelib/Money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

// A bracket of value: from its lower bound to its upper bound (none: open-ended), with the fee
// terms of its schedule kind.
struct ProgressiveBracket final
{
    Money lowerBound;
    std::optional<Money> upperBound;
    Money baseFee;
    Money marginalRatePerUnit;

    static tl::expected<ProgressiveBracket, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const ProgressiveBracket &) const = default;
};

struct SteppedBracket final
{
    Money lowerBound;
    std::optional<Money> upperBound;
    Money fee;

    static tl::expected<SteppedBracket, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
    bool operator==(const SteppedBracket &) const = default;
};

// A fee schedule set by a published instrument, in force from `effectiveFrom`. Progressive
// schedules (professional costs) charge a base fee plus a rate per `unitSize` of value above the
// bracket's lower bound; stepped schedules (filing fees) one fixed fee per bracket. Amounts in the
// files are Money strings, never JSON numbers; dates are full dates read as midnight UTC.
template <typename Bracket>
struct FeeSchedule final
{
    QString id;
    Jurisdiction jurisdiction = Jurisdiction::nsw;
    QString title;
    QString sourceCitation;
    QUrl sourceUrl;
    QDateTime effectiveFrom;
    Money unitSize;         // progressive schedules only
    bool gstExempt = false; // stepped schedules only
    bool upperBoundsInclusive = true;
    QList<Bracket> brackets;

    static tl::expected<FeeSchedule, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    bool operator==(const FeeSchedule &) const = default;
};

using ProgressiveSchedule = FeeSchedule<ProgressiveBracket>;
using SteppedSchedule = FeeSchedule<SteppedBracket>;
