#include "ui/workspace/model/DocumentListOrder.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Sorts by each name's collation key, made once per name rather than once per comparison.
QList<MatterDocument> sortedByName(const QList<MatterDocument> &documents, bool ascending, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(std::size_t(documents.size()));
    for (qsizetype index = 0; index < documents.size(); ++index)
        keyed.emplace_back(collator.sortKey(documents.at(index).name), index);
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto &a, const auto &b) {
        return ascending ? a.first.compare(b.first) < 0 : b.first.compare(a.first) < 0;
    });
    QList<MatterDocument> sorted;
    sorted.reserve(documents.size());
    for (const auto &entry : keyed)
        sorted.append(documents.at(entry.second));
    return sorted;
}

} // namespace

namespace DocumentListOrder {

const QList<DocumentSortOrder> &allOrders()
{
    static const QList<DocumentSortOrder> orders{DocumentSortOrder::dateDescending, DocumentSortOrder::dateAscending,
                                                 DocumentSortOrder::nameAscending, DocumentSortOrder::nameDescending};
    return orders;
}

QString title(DocumentSortOrder order)
{
    switch (order) {
    case DocumentSortOrder::dateDescending:
        return QStringLiteral("Newest First");
    case DocumentSortOrder::dateAscending:
        return QStringLiteral("Oldest First");
    case DocumentSortOrder::nameAscending:
        return QStringLiteral("Name (A-Z)");
    case DocumentSortOrder::nameDescending:
        return QStringLiteral("Name (Z-A)");
    }
    return {};
}

QList<MatterDocument> filterAndSort(const QList<MatterDocument> &documents, const QString &search,
                                    DocumentSortOrder order, const QLocale &locale)
{
    QList<MatterDocument> kept;
    if (search.isEmpty()) {
        kept = documents;
    } else {
        for (const MatterDocument &document : documents) {
            if (document.name.contains(search, Qt::CaseInsensitive))
                kept.append(document);
        }
    }
    switch (order) {
    case DocumentSortOrder::dateDescending:
        std::stable_sort(kept.begin(), kept.end(), [](const MatterDocument &a, const MatterDocument &b) {
            return a.generatedDate > b.generatedDate;
        });
        return kept;
    case DocumentSortOrder::dateAscending:
        std::stable_sort(kept.begin(), kept.end(), [](const MatterDocument &a, const MatterDocument &b) {
            return a.generatedDate < b.generatedDate;
        });
        return kept;
    case DocumentSortOrder::nameAscending:
        return sortedByName(kept, true, locale);
    case DocumentSortOrder::nameDescending:
        return sortedByName(kept, false, locale);
    }
    return kept;
}

} // namespace DocumentListOrder
