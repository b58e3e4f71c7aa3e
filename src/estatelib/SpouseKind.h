#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <tl/expected.hpp>

#include <optional>

// The kind of relationship of a spouse put forward; each case's raw text is its name.
enum class SpouseKind {
    married,
    deFacto,
    registered,
    interstateRegistered
};

QString rawValue(SpouseKind value);
// The case whose name matches exactly (letter case included), or none.
std::optional<SpouseKind> spouseKindFromRawValue(QStringView text);
QList<SpouseKind> allSpouseKinds();

QJsonValue spouseKindJson(SpouseKind value);
tl::expected<SpouseKind, JsonDecodeError> decodeSpouseKind(const QJsonValue &value, const QStringList &path = {});
