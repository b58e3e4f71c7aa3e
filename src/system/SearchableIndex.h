#pragma once

#include "foundation/errors/UserFacingError.h"
#include "system/MatterEntityResolver.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One item of the desktop's search.
struct SearchableItem
{
    QString uniqueIdentifier;
    QString domainIdentifier;
    QString title;
    std::optional<QString> contentDescription;
    QStringList keywords;
    MatterEntity entity; // the matter the item stands for

    bool operator==(const SearchableItem &other) const = default;
};

using SearchableIndexOutcome = tl::expected<void, UserFacingError>;

// The index the desktop's search reads. An item replaces the one of the same identifier. Each call
// works off the main thread and may report a failure; the caller keeps the calls in order.
class SearchableIndex
{
public:
    virtual ~SearchableIndex() = default;
    virtual QFuture<SearchableIndexOutcome> indexItems(const QList<SearchableItem> &items) = 0;
    virtual QFuture<SearchableIndexOutcome> deleteItems(const QStringList &identifiers) = 0;
};
