#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

#include <tl/expected.hpp>

// The kind of relationship of a spouse put forward; each case's raw text is its name (matched exactly,
// letter case included).
enum class SpouseKind {
    married,
    deFacto,
    registered,
    interstateRegistered
};

template <>
struct EnumCoding<SpouseKind>
{
    static constexpr auto table = RawValueTable<SpouseKind, 4>({{
        {SpouseKind::married, "married"},
        {SpouseKind::deFacto, "deFacto"},
        {SpouseKind::registered, "registered"},
        {SpouseKind::interstateRegistered, "interstateRegistered"},
    }});
};

QJsonValue spouseKindJson(SpouseKind value);
tl::expected<SpouseKind, JsonDecodeError> decodeSpouseKind(const QJsonValue &value, const QStringList &path = {});
