#pragma once

#include "intake/DocumentKind.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionProposal.h"

#include <QList>
#include <QString>

#include <optional>

// What an extractor proposes for one document: the field values in the extractor's order, a file
// name without extension, the matter subfolder that receives the document and, for the documents of
// an institution, the institution.
struct IntakeProposal
{
    DocumentKind kind = DocumentKind::other;
    QList<IntakeField> fields;
    QString filename;
    QString folderName;
    std::optional<IntakeInstitutionProposal> institution;

    // Appends the field the field rule made, if it made one.
    void addField(const std::optional<IntakeField> &field)
    {
        if (field)
            fields.append(*field);
    }

    bool operator==(const IntakeProposal &) const = default;
};
