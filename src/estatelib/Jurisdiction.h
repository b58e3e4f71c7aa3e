#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <tl/expected.hpp>

#include <optional>

// The jurisdictions whose succession law the estate-law library applies.
enum class Jurisdiction {
    nsw
};

QString rawValue(Jurisdiction jurisdiction);
// "NSW" only, in that letter case.
std::optional<Jurisdiction> jurisdictionFromRawValue(QStringView text);
QList<Jurisdiction> allJurisdictions();
QString displayName(Jurisdiction jurisdiction);
QTimeZone timeZone(Jurisdiction jurisdiction);

QJsonValue jurisdictionJson(Jurisdiction jurisdiction);
tl::expected<Jurisdiction, JsonDecodeError> decodeJurisdiction(const QJsonValue &value, const QStringList &path = {});
