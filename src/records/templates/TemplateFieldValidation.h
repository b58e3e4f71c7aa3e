#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// The value rules of a template field (its "validation" object). Every rule is optional; an absent
// one is no rule. The JSON keys are "pattern", "minLength", "maxLength", "min" and "max" (the two
// lengths in camelCase, unlike every other key of a pack).
struct TemplateFieldValidation final
{
    std::optional<QString> pattern;
    std::optional<int> minLength;
    std::optional<int> maxLength;
    std::optional<double> min;
    std::optional<double> max;

    // Whether every rule present holds for `value`. The pattern must find a match somewhere in the
    // value (anchor it to require the whole value); a pattern that does not compile fails every
    // value. Lengths count user-perceived characters. `min` and `max` apply only when the value
    // reads as a number as it stands.
    bool isValid(const QString &value) const;
    // The description of all rules present, e.g. "Must be 2-10 characters; Must be at least 0.0";
    // none without rules.
    std::optional<QString> summary() const;

    static tl::expected<TemplateFieldValidation, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                           const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;

    bool operator==(const TemplateFieldValidation &) const = default;
};
