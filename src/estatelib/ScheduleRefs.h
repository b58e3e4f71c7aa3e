#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// The reference data a distribution rests on: the price-index snapshot of the statutory legacy and
// the cash-rate entry of the year in which interest runs. Decimal numbers are written as plain
// decimal text, dates as ISO 8601 UTC.
struct ScheduleRefs final
{
    QString cpiQuarter;
    Decimal cpiIndexValue;
    QString cpiBaseQuarter;
    QDateTime cpiPublicationDate;
    std::optional<QString> cpiBaseConversionApplied;
    std::optional<QString> ministerSubstitution;
    Decimal rbaCashRatePct;
    QDateTime rbaPublicationDate;
    int interestBeginYear = 0;
    Decimal interestRatePct;

    // The references of a distribution without a statutory legacy: "n/a", zeros, and the date of
    // death in both publication dates.
    static ScheduleRefs notApplicable(const QDateTime &deathDate);

    QJsonObject toJson() const;
    static tl::expected<ScheduleRefs, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const ScheduleRefs &) const = default;
};

size_t qHash(const ScheduleRefs &value, size_t seed = 0);
