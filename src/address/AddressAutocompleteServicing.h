#pragma once

#include "address/AddressFieldTypes.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// Where a structured address field gets its suggestions from: the latest list (a new listener reads
// it at once, then follows `suggestionsPublished`), a query to update, and a suggestion to resolve.
// Main thread.
class AddressAutocompleteServicing : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressAutocompleteServicing)

public:
    ~AddressAutocompleteServicing() override;

    virtual QList<AddressSuggestion> suggestions() const = 0;
    virtual void updateQuery(const QString &query) = 0;
    // The parts of a suggestion of the latest list; none when the id is not in it or it cannot be
    // resolved.
    virtual QFuture<std::optional<AddressPrefill>> resolve(const QString &suggestionId) = 0;

signals:
    void suggestionsPublished(const QList<AddressSuggestion> &suggestions);

protected:
    explicit AddressAutocompleteServicing(QObject *parent = nullptr);
};
