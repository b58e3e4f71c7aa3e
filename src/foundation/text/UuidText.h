#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// A new random UUID in its standard 36-character upper-case text form.
QString newUuidText();

// The canonical 8-4-4-4-12 hexadecimal text (either case) and nothing else: no braces, no spaces.
std::optional<QUuid> parseUuidText(QStringView text);
// The standard 36-character upper-case text form.
QString uuidText(const QUuid &uuid);
// A JSON string holding a UUID text; any other text fails as corrupted data.
tl::expected<QUuid, JsonDecodeError> decodeUuidText(const QJsonValue &value, const QStringList &path);
