#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QTimeZone>

#include <tl/expected.hpp>

// The jurisdictions whose succession law the estate-law library applies.
enum class Jurisdiction {
    nsw
};

// Stored as "NSW", in that letter case.
template <>
struct EnumCoding<Jurisdiction>
{
    static constexpr auto table = RawValueTable<Jurisdiction, 1>({{
        {Jurisdiction::nsw, "NSW"},
    }});
};

QString displayName(Jurisdiction jurisdiction);
QTimeZone timeZone(Jurisdiction jurisdiction);

QJsonValue jurisdictionJson(Jurisdiction jurisdiction);
tl::expected<Jurisdiction, JsonDecodeError> decodeJurisdiction(const QJsonValue &value, const QStringList &path = {});
