#pragma once

#include "address/AddressCompletionProvider.h"

// A completion source that knows no place: every query is "place not found", nothing resolves.
// What an address field asks when no address search service is at hand.
class NoAddressCompletion final : public AddressCompletionProvider
{
public:
    QFuture<AddressCompletionAnswer> complete(const QString &query) override;
    QFuture<AddressResolveAnswer> resolve(const AddressCompletion &completion) override;
};
