#pragma once

#include "screening/ScreeningError.h"

#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Why a step of a screening run failed: screening's own error, a failed transfer, or anything else
// (the last two with their description).
struct ScreeningFailure final
{
    enum class Kind {
        screening,
        transfer,
        other,
    };

    Kind kind = Kind::other;
    std::optional<ScreeningError> error; // screening only
    QString detail;                      // transfer and other

    static ScreeningFailure of(const ScreeningError &error) { return {Kind::screening, error, {}}; }
    static ScreeningFailure transfer(const QString &description) { return {Kind::transfer, {}, description}; }
    static ScreeningFailure other(const QString &description) { return {Kind::other, {}, description}; }

    // The failure's own description.
    QString description() const { return error ? error->description() : detail; }

    bool operator==(const ScreeningFailure &) const = default;
};

template <typename T>
using ScreeningResult = tl::expected<T, ScreeningFailure>;
