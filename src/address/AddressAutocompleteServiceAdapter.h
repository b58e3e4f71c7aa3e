#pragma once

#include "address/AddressAutocompleteService.h"
#include "address/AddressAutocompleteServicing.h"

#include <QHash>

// The structured address field's suggestions over an address completion service of its own: each
// list the service publishes becomes suggestions (ids repeat when two completions read the same;
// the later one resolves), and a picked id is resolved through the service into parts, with no
// unit and no country. Main thread.
class AddressAutocompleteServiceAdapter final : public AddressAutocompleteServicing
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressAutocompleteServiceAdapter)

public:
    AddressAutocompleteServiceAdapter(AddressCompletionProvider &provider, Clock &clock, QObject *parent = nullptr);
    ~AddressAutocompleteServiceAdapter() override;

    AddressAutocompleteService &service() const { return *m_service; }

    QList<AddressSuggestion> suggestions() const override { return m_suggestions; }
    void updateQuery(const QString &query) override;
    QFuture<std::optional<AddressPrefill>> resolve(const QString &suggestionId) override;

    static QString suggestionId(const AddressCompletion &completion);

private:
    void publish();

    AddressAutocompleteService *m_service;
    QList<AddressSuggestion> m_suggestions;
    QHash<QString, AddressCompletion> m_resolverMap;
};
