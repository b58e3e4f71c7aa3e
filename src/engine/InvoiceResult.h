#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The engine's answer to "generate-invoice".
struct InvoiceResult final
{
    bool success = false;
    // The invoice workbook written.
    std::optional<QString> path;
    // The engine's message on failure.
    std::optional<QString> error;

    static tl::expected<InvoiceResult, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    static tl::expected<InvoiceResult, JsonDecodeError> fromJsonData(const QByteArray &data);
    QJsonObject toJson() const;

    bool operator==(const InvoiceResult &) const = default;
};
