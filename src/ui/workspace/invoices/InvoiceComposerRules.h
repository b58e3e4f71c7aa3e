#pragma once

#include "records/InvoiceRecord.h"

#include <QList>
#include <QString>

#include <optional>

// What the invoice composer shows that follows from the bill and the matter alone.
namespace InvoiceComposerRules {

// "Saves as “Tax Invoice <number>.xlsx”" when the workbook's name differs from the number as
// typed (blanks around it, full stops at either end, characters a file name cannot hold); none
// when it is the same or there is no name at all.
std::optional<QString> fileNameHint(const QString &typedNumber);
// The register's entries, latest first; entries generated at the same time keep their order.
QList<InvoiceRecord> pastInvoices(const QList<InvoiceRecord> &records);
// The question asked when the workbook exists already.
QString replaceMessage(const std::optional<QString> &fileName);

} // namespace InvoiceComposerRules
