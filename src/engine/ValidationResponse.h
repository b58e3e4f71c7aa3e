#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// The engine's answer to a batch template validation ("validate-docs").
struct ValidationResponse final
{
    // The number of templates that passed.
    int valid = 0;
    // For each failing template, keyed by its path exactly as sent, its messages.
    QMap<QString, QStringList> errors;

    static tl::expected<ValidationResponse, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                      const QStringList &path = {});
    static tl::expected<ValidationResponse, JsonDecodeError> fromJsonData(const QByteArray &data);
    QJsonObject toJson() const;

    bool operator==(const ValidationResponse &) const = default;
};
