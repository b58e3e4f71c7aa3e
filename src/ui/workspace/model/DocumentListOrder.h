#pragma once

#include "ui/workspace/model/MatterDocument.h"

#include <QList>
#include <QLocale>
#include <QString>

// The orders the documents list offers, in the order of its sort menu.
enum class DocumentSortOrder {
    dateDescending,
    dateAscending,
    nameAscending,
    nameDescending,
};

namespace DocumentListOrder {

// Every order, as the sort menu lists them.
const QList<DocumentSortOrder> &allOrders();
// "Newest First", "Oldest First", "Name (A-Z)", "Name (Z-A)".
QString title(DocumentSortOrder order);

// The documents whose name contains `search` (as typed, not trimmed), capitals ignored and accents
// counted, in `order`. The sort is stable: documents that compare equal keep the order of
// `documents`. Names compare case-insensitively in `locale`, character by character ("Letter 10"
// before "Letter 2"). An empty search keeps every document.
QList<MatterDocument> filterAndSort(const QList<MatterDocument> &documents, const QString &search,
                                    DocumentSortOrder order, const QLocale &locale = QLocale());

} // namespace DocumentListOrder
