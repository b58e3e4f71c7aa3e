#pragma once

#include "address/AddressAutocompleteServicing.h"
#include "address/AddressFieldTypes.h"
#include "foundation/time/Clock.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <chrono>
#include <optional>

// The working copy of a structured address field: the six parts, the verification record, the
// source and coordinates of unconfirmed parts, the search and its suggestions, and the pick in
// progress. A pick resolves a suggestion into parts; parts the user edits while it resolves are
// kept, and a pick that outlasts the time-out ends as timed out with its late answer dropped. Only
// confirm() verifies; every effective edit and every applied pick withdraws a verification.
//
// Each operation tells its listeners once, through `changed`, after all its values are set, so a
// listener never sees a half-done operation. Main thread.
class AddressFieldViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressFieldViewModel)

public:
    enum class PickStatus {
        timedOut
    };

    struct Services
    {
        AddressAutocompleteServicing &service; // the suggestions and the details of a pick
        Clock &clock;                          // the pick's time limit
    };

    AddressFieldViewModel(const Services &services, std::chrono::milliseconds pickTimeout, QObject *parent = nullptr);
    ~AddressFieldViewModel() override;

    AddressAutocompleteServicing &service() const { return m_service; }

    const AddressRecord &record() const { return m_record; }
    const AddressParts &parts() const { return m_record.parts; }
    const QString &value(AddressFieldKey key) const { return m_record.parts.value(key); }
    const AddressVerification &verification() const { return m_record.verification; }
    bool verified() const { return m_record.verification.verified; }
    std::optional<AddressVerificationSource> pendingSource() const { return m_pendingSource; }
    std::optional<double> pendingLatitude() const { return m_pendingLatitude; }
    std::optional<double> pendingLongitude() const { return m_pendingLongitude; }
    const QString &searchQuery() const { return m_searchQuery; }
    const QList<AddressSuggestion> &suggestions() const { return m_suggestions; }
    std::optional<PickStatus> lastPickStatus() const { return m_lastPickStatus; }
    bool isPickInProgress() const { return m_currentPickToken.has_value(); }
    // A street, suburb or postcode holds more than white space.
    bool hasVerifiableInput() const;

    // A user's edit of one part.
    void edit(AddressFieldKey key, const QString &value);
    void clearVerification();
    // Records the current parts as verified, unless nothing verifiable is entered or a pick runs.
    void confirm();
    // Resolves a suggestion of the list and fills the parts; finishes when the pick has ended.
    QFuture<void> pick(const QString &suggestionId);
    void apply(const AddressPrefill &prefill, std::optional<QUuid> pickToken);
    void handlePickTimeout();
    // The search field's text; each change goes to the service.
    void setSearchQuery(const QString &query);
    void dismissPickStatus();
    // Takes the screen's values: parts and verification as given, the pending source from the
    // verified source, no pending coordinates.
    void load(const AddressRecord &record);

signals:
    // Something changed; sent once at the end of each operation that changed anything.
    void changed();

private:
    struct Observed
    {
        AddressRecord record;
        std::optional<double> pendingLatitude;
        std::optional<double> pendingLongitude;
        QString searchQuery;
        QList<AddressSuggestion> suggestions;
        std::optional<AddressVerificationSource> pendingSource;
        std::optional<QUuid> currentPickToken;
        std::optional<PickStatus> lastPickStatus;
        bool operator==(const Observed &) const = default;
    };
    class Operation;

    Observed observed() const;
    void applyPrefill(const AddressPrefill &prefill, std::optional<QUuid> pickToken);
    void clearVerificationRecord();
    void timeoutPick();
    void finishPick(const QUuid &token, const std::optional<AddressPrefill> &prefill);

    AddressAutocompleteServicing &m_service;
    Clock &m_clock;
    const std::chrono::milliseconds m_pickTimeout;
    AddressRecord m_record;
    std::optional<double> m_pendingLatitude;
    std::optional<double> m_pendingLongitude;
    QString m_searchQuery;
    QList<AddressSuggestion> m_suggestions;
    std::optional<AddressVerificationSource> m_pendingSource;
    std::optional<QUuid> m_currentPickToken;
    QHash<QUuid, QSet<AddressFieldKey>> m_touchedDuringPick;
    ScheduledCallPtr m_pickTimeoutTask;
    std::optional<PickStatus> m_lastPickStatus;
    int m_operationDepth = 0;
};
