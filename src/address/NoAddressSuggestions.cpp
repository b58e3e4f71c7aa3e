#include "address/NoAddressSuggestions.h"

NoAddressSuggestions::NoAddressSuggestions(QObject *parent) : AddressAutocompleteServicing(parent) { }

NoAddressSuggestions::~NoAddressSuggestions() = default;

QFuture<std::optional<AddressPrefill>> NoAddressSuggestions::resolve(const QString &)
{
    return QtFuture::makeReadyFuture(std::optional<AddressPrefill>());
}
