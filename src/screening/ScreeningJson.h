#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// Readers the screening records share.
namespace ScreeningJson {

// A whole number (64-bit); a fraction or any other JSON type fails.
tl::expected<qint64, JsonDecodeError> decodeInteger(const QJsonValue &value, const QStringList &path);

} // namespace ScreeningJson
