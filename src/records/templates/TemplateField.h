#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/TemplateFieldType.h"
#include "records/templates/TemplateFieldValidation.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One typed form field of a template, as stored in a block's "fields", in "hidden_fields" and in a
// matter's metadata file. Identified by `id`; not compared as a value.
struct TemplateField final
{
    using FieldType = TemplateFieldType;
    using FieldWidth = TemplateFieldWidth;
    using FieldValidation = TemplateFieldValidation;

    // The outcome of judging a value: a valid value has no message, an invalid one always has one.
    struct ValidationResult
    {
        bool isValid = true;
        std::optional<QString> message;
        bool operator==(const ValidationResult &) const = default;
    };

    QString id;
    QString key;
    QString label;
    FieldType type = FieldType::text;
    bool required = false;
    std::optional<QString> defaultValue;
    std::optional<QString> placeholder;
    std::optional<QString> helpText;
    std::optional<QStringList> options;
    bool allowOther = false;
    std::optional<FieldValidation> validation;
    std::optional<QString> visibleWhen;
    std::optional<QString> computedFrom;
    bool quickEntry = false;
    std::optional<QString> referenceKey;
    std::optional<FieldWidth> width;

    // Judges a value entered for this field: the required check, the type's own form (numbers,
    // phone numbers, e-mail addresses), then the field's value rules. Never fails.
    ValidationResult validate(const QString &value) const;

    // The label a field without one gets: the part of the key after its last ".", "_" read as a
    // space, each word capitalised ("deceased.full_name" gives "Full Name").
    static QString labelFromKey(const QString &key);
    static QString displayName(FieldType type) { return fieldTypeDisplayName(type); }

    static tl::expected<TemplateField, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;
};
