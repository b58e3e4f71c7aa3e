#pragma once

#include "matters/MatterSummaryPDFSnapshot.h"
#include "records/MatterMetadata.h"
#include "records/templates/FieldValueText.h"
#include "ui/workspace/model/MatterDocument.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The printed overview of an open matter: its number, type and creation date, each client's
// contact details, the property and the working documents. Dates in `locale`'s own styles.
class MatterSummaryReport final
{
public:
    MatterSummaryReport() = delete;

    static MatterSummaryPDFSnapshot snapshot(const std::optional<MatterMetadata> &metadata, const FieldValues &formData,
                                             const QString &propertyAddress, const QList<MatterDocument> &documents,
                                             const QDateTime &now, const QLocale &locale = QLocale());
};
