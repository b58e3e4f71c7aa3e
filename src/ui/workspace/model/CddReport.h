#pragma once

#include "matters/MatterSummaryPDFSnapshot.h"
#include "records/templates/FieldValueText.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The customer due-diligence record of a matter: its client and the anti-money-laundering fields
// ("aml.*") of its form, as titled sections of rows. Rows whose value is empty stay in the snapshot
// (the drawing leaves them out); yes/no values read only the exact texts "true" and "false".
class CddReport final
{
public:
    CddReport() = delete;

    // The file name in the matter's "Client ID" folder: the matter number cleaned for a file name
    // (an ordinary number is unchanged), then "-CDD-Report.pdf".
    static QString fileName(const QString &matterNumber);
    static constexpr auto kFolderName = "Client ID";

    // `matterTitle` is the metadata's title ("Matter" without metadata); `today` is dated in
    // `locale`'s long style.
    static MatterSummaryPDFSnapshot snapshot(const QString &matterNumber, const QString &matterType,
                                             const QString &matterTitle, const FieldValues &formData,
                                             const QDate &today, const QLocale &locale = QLocale());
};
