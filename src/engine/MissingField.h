#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One placeholder of the scanned precedents for which the context had no value.
struct MissingField final
{
    QString key;
    // The field type the engine inferred, as the engine names it.
    QString inferredType;
    // The precedents it occurs in, each exactly as written in the template list.
    QStringList foundIn;
    bool required = true;
    std::optional<QString> label;
    std::optional<QString> helpText;
    bool isRegistered = true;

    static tl::expected<MissingField, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const MissingField &) const = default;
};
