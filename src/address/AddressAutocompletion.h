#pragma once

#include <memory>

class AddressAutocompleteService;
class AddressAutocompleteServiceAdapter;
class AddressCompletionProvider;
class Clock;

// Where address entry controls get their completion: each control is given a completion of its own
// (its query, its suggestions and the resolving of a pick) over the process's one address search.
// Made once by the composition root and handed to the screens through their context. Main thread.
class AddressAutocompletion final
{
public:
    AddressAutocompletion(AddressCompletionProvider &provider, Clock &clock);
    ~AddressAutocompletion();
    AddressAutocompletion(const AddressAutocompletion &) = delete;
    AddressAutocompletion &operator=(const AddressAutocompletion &) = delete;

    // A street field's completion.
    std::unique_ptr<AddressAutocompleteService> newService() const;
    // A structured address field's suggestions.
    std::unique_ptr<AddressAutocompleteServiceAdapter> newSuggestions() const;

private:
    AddressCompletionProvider &m_provider;
    Clock &m_clock;
};
