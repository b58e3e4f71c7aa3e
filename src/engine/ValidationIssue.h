#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>

#include <optional>

enum class ValidationSeverity {
    error,
    warning,
    info
};
enum class ValidationStatus {
    valid,
    warning,
    error
};

template <>
struct EnumCoding<ValidationSeverity>
{
    static constexpr auto table = RawValueTable<ValidationSeverity, 3>({{
        {ValidationSeverity::error, "error"},
        {ValidationSeverity::warning, "warning"},
        {ValidationSeverity::info, "info"},
    }});
};

template <>
struct EnumCoding<ValidationStatus>
{
    static constexpr auto table = RawValueTable<ValidationStatus, 3>({{
        {ValidationStatus::valid, "valid"},
        {ValidationStatus::warning, "warning"},
        {ValidationStatus::error, "error"},
    }});
};

// One finding of the template validator.
struct ValidationIssue final
{
    // A new random UUID text for every issue.
    QString id;
    ValidationSeverity severity = ValidationSeverity::info;
    QString message;
    // A file name, or a path as written in matter.json.
    std::optional<QString> file;
    std::optional<int> line;
    std::optional<QString> suggestion;

    static ValidationIssue make(ValidationSeverity severity, const QString &message,
                                const std::optional<QString> &file = std::nullopt,
                                const std::optional<QString> &suggestion = std::nullopt);

    // "[file] message (line n)", each part only when set.
    QString displayText() const;

    bool operator==(const ValidationIssue &other) const { return id == other.id; }
};

// valid for no issues; error when any is an error; else warning when any is a warning; else valid.
ValidationStatus statusOf(const QList<ValidationIssue> &issues);
