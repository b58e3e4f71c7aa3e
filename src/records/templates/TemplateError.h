#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QString>

// The failures of the template manager, each with the text shown to the user and a recovery
// suggestion.
class TemplateError final
{
public:
    enum class Kind {
        DirectoryNotFound,
        TemplateNotFound,
        MatterJSONNotFound,
        InvalidTemplate,
        LoadFailed,
        PrecedentsNotFound,
        NotConfigured,
    };

    static TemplateError directoryNotFound(const QString &path) { return {Kind::DirectoryNotFound, path}; }
    static TemplateError templateNotFound(const QString &folderName) { return {Kind::TemplateNotFound, folderName}; }
    static TemplateError matterJSONNotFound(const QString &text) { return {Kind::MatterJSONNotFound, text}; }
    static TemplateError invalidTemplate(const QString &message) { return {Kind::InvalidTemplate, message}; }
    static TemplateError loadFailed(const QString &description) { return {Kind::LoadFailed, description}; }
    static TemplateError precedentsNotFound(const QString &templateName)
    {
        return {Kind::PrecedentsNotFound, templateName};
    }
    static TemplateError notConfigured() { return {Kind::NotConfigured, {}}; }

    Kind kind() const { return m_kind; }
    // The text the case carries (empty for notConfigured).
    QString detail() const { return m_detail; }
    // The user-facing description, e.g. "Invalid template: Template has no blocks".
    QString description() const;
    QString recoverySuggestion() const;
    // The description and the recovery suggestion, as the user is told them.
    UserFacingError userFacingError() const { return {description(), recoverySuggestion()}; }
    // The case's name as written in log lines ("directoryNotFound", ...).
    QString caseName() const;

    bool operator==(const TemplateError &) const = default;

private:
    TemplateError(Kind kind, const QString &detail) : m_kind(kind), m_detail(detail) { }

    Kind m_kind;
    QString m_detail;
};
