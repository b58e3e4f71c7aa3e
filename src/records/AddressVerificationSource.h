#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How a client's address was verified; stored by raw value.
enum class AddressVerificationSource {
    mapkit,
    manual,
    migration,
    unknown
};

template <>
struct EnumCoding<AddressVerificationSource>
{
    static constexpr auto table = RawValueTable<AddressVerificationSource, 4>({{
        {AddressVerificationSource::mapkit, "mapkit"},
        {AddressVerificationSource::manual, "manual"},
        {AddressVerificationSource::migration, "migration"},
        {AddressVerificationSource::unknown, "unknown"},
    }});
};

// Exact raw value; nothing for any other text.
