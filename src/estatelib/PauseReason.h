#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

// Why the engine holds a distribution back. JSON: {"s133_4IndigenousApplicationPending": {}}.
enum class PauseReason {
    s133_4IndigenousApplicationPending
};

QString caseName(PauseReason reason);
QJsonObject pauseReasonJson(PauseReason reason);
tl::expected<PauseReason, JsonDecodeError> decodePauseReason(const QJsonValue &value, const QStringList &path = {});
