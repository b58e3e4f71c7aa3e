#pragma once

#include "estatelib/DataBundle.h"
#include "estatelib/FeeSchedule.h"

#include <tl/expected.hpp>

#include <variant>

// Reads one fee schedule, "<name>.json", from a data bundle.
struct BundledScheduleLoader final
{
    struct LoadError
    {
        enum class Kind {
            fileNotFound,
            fileUnreadable,
            decodingFailed
        };
        Kind kind = Kind::fileNotFound;
        QString name;        // the resource name
        QString description; // decodingFailed: the decoder's description; fileUnreadable: the reason
        bool operator==(const LoadError &) const = default;
    };

    DataBundle bundle;

    tl::expected<ProgressiveSchedule, LoadError> loadProgressive(const QString &name) const;
    tl::expected<SteppedSchedule, LoadError> loadStepped(const QString &name) const;
};

// The known fee schedules, and which is in force on a date. A schedule takes effect at midnight
// Sydney time at the start of its effective date.
struct FeeScheduleRegistry final
{
    struct LookupError
    {
        QDateTime noScheduleAvailable; // the date asked about
        bool operator==(const LookupError &) const = default;
    };

    QList<ProgressiveSchedule> professionalSchedules;
    QList<SteppedSchedule> filingSchedules;

    // "nsw.professional.2025" and then "nsw.filing.2025" from `bundle`.
    static tl::expected<FeeScheduleRegistry, BundledScheduleLoader::LoadError> bundled(const DataBundle &bundle);

    tl::expected<ProgressiveSchedule, LookupError> professionalSchedule(Jurisdiction jurisdiction,
                                                                        const QDateTime &date) const;
    tl::expected<SteppedSchedule, LookupError> filingSchedule(Jurisdiction jurisdiction, const QDateTime &date) const;
};
