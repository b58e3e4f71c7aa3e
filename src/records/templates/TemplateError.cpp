#include "records/templates/TemplateError.h"

QString TemplateError::description() const
{
    switch (m_kind) {
    case Kind::DirectoryNotFound:
        return QStringLiteral("Templates directory not found: ") + m_detail;
    case Kind::TemplateNotFound:
        return QStringLiteral("Template not found: ") + m_detail;
    case Kind::MatterJSONNotFound:
        return QStringLiteral("matter.json not found in template folder: ") + m_detail;
    case Kind::InvalidTemplate:
        return QStringLiteral("Invalid template: ") + m_detail;
    case Kind::LoadFailed:
        return QStringLiteral("Failed to load templates: ") + m_detail;
    case Kind::PrecedentsNotFound:
        return QStringLiteral("Precedents directory not found for template: ") + m_detail;
    case Kind::NotConfigured:
        return QStringLiteral("Templates directory not configured. Please set the templates root path in Preferences.");
    }
    return {};
}

QString TemplateError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::DirectoryNotFound:
        return QStringLiteral("Check that the templates directory exists and is accessible.");
    case Kind::TemplateNotFound:
        return QStringLiteral("Check that the template folder exists in the templates directory.");
    case Kind::MatterJSONNotFound:
        return QStringLiteral("Each template folder must contain a matter.json file.");
    case Kind::InvalidTemplate:
        return QStringLiteral("Check the template structure and ensure all required fields are present.");
    case Kind::LoadFailed:
        return QStringLiteral("Check file permissions and template format.");
    case Kind::PrecedentsNotFound:
        return QStringLiteral("Create a 'precedents' folder in the template directory.");
    case Kind::NotConfigured:
        return QStringLiteral("Open Preferences and set the templates root path.");
    }
    return {};
}

QString TemplateError::caseName() const
{
    switch (m_kind) {
    case Kind::DirectoryNotFound:
        return QStringLiteral("directoryNotFound");
    case Kind::TemplateNotFound:
        return QStringLiteral("templateNotFound");
    case Kind::MatterJSONNotFound:
        return QStringLiteral("matterJSONNotFound");
    case Kind::InvalidTemplate:
        return QStringLiteral("invalidTemplate");
    case Kind::LoadFailed:
        return QStringLiteral("loadFailed");
    case Kind::PrecedentsNotFound:
        return QStringLiteral("precedentsNotFound");
    case Kind::NotConfigured:
        return QStringLiteral("notConfigured");
    }
    return {};
}
