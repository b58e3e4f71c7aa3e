/*
 * Turns the completion service's lists into suggestion rows and keeps, beside them, a map from row
 * id back to the completion it came from. Typed text goes down to the service through updateQuery;
 * lists come back through suggestionsChanged into publish, which replaces the rows and the map
 * together. A pick looks its id up in that map, so ids of an earlier list resolve to nothing
 * unless the latest list holds them too.
 */
#include "address/AddressAutocompleteServiceAdapter.h"

#include "foundation/concurrency/FutureContinuation.h"

AddressAutocompleteServiceAdapter::AddressAutocompleteServiceAdapter(AddressCompletionProvider &provider, Clock &clock,
                                                                     QObject *parent)
    : AddressAutocompleteServicing(parent), m_service(new AddressAutocompleteService(provider, clock, this))
{
    connect(m_service, &AddressAutocompleteService::suggestionsChanged, this,
            &AddressAutocompleteServiceAdapter::publish);
    // Takes over whatever the service already holds, so suggestions() and resolve() agree from the
    // start. Nobody can be connected to this object yet, so the signal reaches no listener.
    publish();
}

AddressAutocompleteServiceAdapter::~AddressAutocompleteServiceAdapter() = default;

QString AddressAutocompleteServiceAdapter::suggestionId(const AddressCompletion &completion)
{
    // The separator keeps the boundary between the two lines in the id: without it, "ab" with "c"
    // and "a" with "bc" would share one id.
    return completion.title + QChar(0x1F) + completion.subtitle;
}

void AddressAutocompleteServiceAdapter::publish()
{
    QHash<QString, AddressCompletion> map;
    QList<AddressSuggestion> suggestions;
    for (const AddressCompletion &completion : m_service->suggestions()) {
        const QString id = suggestionId(completion);
        map.insert(id, completion);
        suggestions.append({id, completion.title, completion.subtitle});
    }
    // Both members are replaced before the signal, so a listener that calls resolve() or
    // suggestions() from its slot meets the list it was just handed.
    m_resolverMap = std::move(map);
    m_suggestions = suggestions;
    emit suggestionsPublished(suggestions);
}

void AddressAutocompleteServiceAdapter::updateQuery(const QString &query)
{
    m_service->setSearchText(query);
}

QFuture<std::optional<AddressPrefill>> AddressAutocompleteServiceAdapter::resolve(const QString &suggestionId)
{
    const auto found = m_resolverMap.constFind(suggestionId);
    if (found == m_resolverMap.constEnd())
        return QtFuture::makeReadyFuture(std::optional<AddressPrefill>());
    return continueOnContext(this, m_service->parseAddress(*found), [](const std::optional<ParsedAddress> &parsed) {
        if (!parsed)
            return std::optional<AddressPrefill>();
        // Unit and country stay empty here, and the field's model skips empty parts when it
        // applies a prefill, so what the user entered there survives a pick.
        return std::optional<AddressPrefill>(AddressPrefill{.street = parsed->streetAddress,
                                                            .suburb = parsed->suburb,
                                                            .state = parsed->state,
                                                            .postcode = parsed->postcode,
                                                            .latitude = parsed->latitude,
                                                            .longitude = parsed->longitude});
    });
}
