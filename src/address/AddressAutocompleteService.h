#pragma once

#include "address/AddressCompletionProvider.h"
#include "address/ParsedAddress.h"
#include "foundation/time/Clock.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// Suggestions for the address being typed, and a picked suggestion resolved into its parts. Each
// address entry control owns one. Writing `searchText` feeds the query pipeline: a value passes
// after 300 ms without a further change; a passed value equal to the one before is dropped; a text
// of fewer than three user-perceived characters clears the suggestions without asking the
// provider, a longer one is asked for as typed. Only the answer to the latest query is applied:
// answers that arrive after a newer query (or after the text fell below three characters) are
// dropped. A "place not found" failure (code 4) is neither logged nor kept. Main thread.
class AddressAutocompleteService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressAutocompleteService)

public:
    static constexpr std::chrono::milliseconds kDebounce{300};
    static constexpr int kMinimumCharacters = 3;

    AddressAutocompleteService(AddressCompletionProvider &provider, Clock &clock, QObject *parent = nullptr);
    ~AddressAutocompleteService() override;

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QList<AddressCompletion> &suggestions() const { return m_suggestions; }
    bool isSearching() const { return m_isSearching; }
    const std::optional<AddressCompletionError> &error() const { return m_error; }

    // Resolves a completion; none when it stands for no place or the provider failed (logged and
    // kept in `error`).
    QFuture<std::optional<ParsedAddress>> parseAddress(const AddressCompletion &completion);

    // The address of a resolved place; `title` stands in for a missing street.
    static ParsedAddress parse(const ResolvedPlace &place, const QString &title);
    // "NSW" for "nsw" or "New South Wales"; any other text unchanged.
    static QString normalizeState(const QString &state);
    static int characterCount(const QString &text);

signals:
    void searchTextChanged();
    void suggestionsChanged();
    void isSearchingChanged();
    void errorChanged();

private:
    void debounced();
    void performSearch(const QString &text);
    void setError(std::optional<AddressCompletionError> error);

    AddressCompletionProvider &m_provider;
    Clock &m_clock;
    QString m_searchText;
    QList<AddressCompletion> m_suggestions;
    bool m_isSearching = false;
    std::optional<AddressCompletionError> m_error;
    std::optional<QString> m_lastPassed;
    ScheduledCallPtr m_debounce;
    quint64 m_query = 0; // the latest query; answers to earlier ones are dropped
};
