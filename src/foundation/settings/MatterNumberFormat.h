#pragma once

#include "foundation/json/EnumCoding.h"

#include <QString>

// The matter-number scheme. Stored by its raw value, parsed by exact, case-sensitive match.
enum class MatterNumberFormat {
    yearSequential,
    pureSequential,
    yearShortSequential
};

template <>
struct EnumCoding<MatterNumberFormat>
{
    static constexpr auto table = RawValueTable<MatterNumberFormat, 3>({{
        {MatterNumberFormat::yearSequential, "year_sequential"},
        {MatterNumberFormat::pureSequential, "pure_sequential"},
        {MatterNumberFormat::yearShortSequential, "year_short_sequential"},
    }});
};

// A sample number for the format pickers, for the given year: 2025-00123, 013150, 25-00123.
QString matterNumberExample(MatterNumberFormat format, int year);
