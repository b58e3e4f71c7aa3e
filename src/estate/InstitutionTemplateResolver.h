#pragma once

#include "records/InstitutionEnumerations.h"
#include "records/MatterInstitution.h"

#include <QString>

#include <optional>

// Chooses the Word template of one institution letter from the matter's template pack: a file for
// the named institution, else one for its type, else the generic one. The templates live in
// "institution-templates" inside the pack's "precedents" folder, or else directly in the pack.
class InstitutionTemplateResolver final
{
public:
    // "Notice of Death.docx", "Grant Letter.docx", "Follow Up.docx"...
    static QString templateFileName(NotificationKind kind);
    // The institution's name with "/" and ":" as "-", for its folder.
    static QString safeFolderName(const QString &institutionName);

    // The template to render, or none (with a warning in the log) when the pack has none.
    static std::optional<QString> resolveTemplate(const MatterInstitution &institution, NotificationKind kind,
                                                  const std::optional<QString> &templateDirectory);

    InstitutionTemplateResolver() = delete;
};
