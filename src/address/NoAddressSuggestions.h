#pragma once

#include "address/AddressAutocompleteServicing.h"

// The suggestions of a structured address field when there is no address search: none, whatever is
// typed, and nothing resolves. The field then takes the address as typed.
class NoAddressSuggestions final : public AddressAutocompleteServicing
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoAddressSuggestions)

public:
    explicit NoAddressSuggestions(QObject *parent = nullptr);
    ~NoAddressSuggestions() override;

    QList<AddressSuggestion> suggestions() const override { return {}; }
    void updateQuery(const QString &) override { }
    QFuture<std::optional<AddressPrefill>> resolve(const QString &suggestionId) override;
};
