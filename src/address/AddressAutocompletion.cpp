/*
 * Builds a separate completion object for each call, all sharing one provider and one clock. Those
 * two are held by reference, so they must outlive this object and everything it makes.
 */
#include "address/AddressAutocompletion.h"

#include "address/AddressAutocompleteService.h"
#include "address/AddressAutocompleteServiceAdapter.h"

AddressAutocompletion::AddressAutocompletion(AddressCompletionProvider &provider, Clock &clock)
    : m_provider(provider), m_clock(clock)
{ }

AddressAutocompletion::~AddressAutocompletion() = default;

std::unique_ptr<AddressAutocompleteService> AddressAutocompletion::newService() const
{
    // No parent is passed: the returned pointer is the sole owner.
    return std::make_unique<AddressAutocompleteService>(m_provider, m_clock);
}

std::unique_ptr<AddressAutocompleteServiceAdapter> AddressAutocompletion::newSuggestions() const
{
    return std::make_unique<AddressAutocompleteServiceAdapter>(m_provider, m_clock);
}
