#include "ui/workspace/invoices/InvoiceComposerRules.h"

#include "ui/workspace/model/InvoiceViewModel.h"

#include <algorithm>

namespace InvoiceComposerRules {

std::optional<QString> fileNameHint(const QString &typedNumber)
{
    const std::optional<QString> name = InvoiceViewModel::invoiceFileName(typedNumber);
    if (!name || *name == QStringLiteral("Tax Invoice ") + typedNumber + QStringLiteral(".xlsx"))
        return std::nullopt;
    return QStringLiteral("Saves as \u201c") + *name + QStringLiteral("\u201d");
}

QList<InvoiceRecord> pastInvoices(const QList<InvoiceRecord> &records)
{
    QList<InvoiceRecord> ordered = records;
    std::stable_sort(ordered.begin(), ordered.end(), [](const InvoiceRecord &left, const InvoiceRecord &right) {
        return left.generatedAt > right.generatedAt;
    });
    return ordered;
}

QString replaceMessage(const std::optional<QString> &fileName)
{
    return QStringLiteral("\u201c") + fileName.value_or(QStringLiteral("This invoice"))
        + QStringLiteral("\u201d already exists in Working Documents/Invoices. Replace discards any changes made "
                         "to it in Excel; Keep Both issues this bill under the next free invoice number instead.");
}

} // namespace InvoiceComposerRules
