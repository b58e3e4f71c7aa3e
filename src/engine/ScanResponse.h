#pragma once

#include "engine/MissingField.h"

#include <QByteArray>
#include <QList>

// The engine's answer to a placeholder scan ("scan-docs").
struct ScanResponse final
{
    QList<MissingField> missingFields;
    std::optional<int> totalPlaceholders;
    std::optional<int> scannedTemplates;

    static tl::expected<ScanResponse, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    static tl::expected<ScanResponse, JsonDecodeError> fromJsonData(const QByteArray &data);
    QJsonObject toJson() const;

    bool operator==(const ScanResponse &) const = default;
};
