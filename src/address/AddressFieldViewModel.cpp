/*
 * Holds the address being edited and takes it through searching, picking, editing and confirming.
 * A pick gets a token, and its answer is applied only while that token is current; a newer pick or
 * the timeout makes it stale. Edits and applied prefills clear the verification and set a pending
 * source, which confirm turns into a new verification record. Public changes run inside an
 * Operation, so listeners hear of a whole step once, after it has ended.
 */
#include "address/AddressFieldViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/text/AddressFingerprint.h"

#include <QDateTime>
#include <QPromise>
#include <QTime>

#include <memory>

// Notes the observed values when the outermost operation starts and tells the listeners once when
// it ends, when anything differs.
class AddressFieldViewModel::Operation final
{
public:
    // Operations nest, as when a service publishes a list during updateQuery. Only the outermost
    // takes the snapshot; inner ones leave m_before empty and so never signal.
    explicit Operation(AddressFieldViewModel &model) : m_model(model)
    {
        if (m_model.m_operationDepth++ == 0)
            m_before = m_model.observed();
    }
    ~Operation()
    {
        // The depth is back at zero before the signal, so a listener that changes the model starts
        // an outermost operation of its own. Values that changed and changed back cause no signal.
        if (--m_model.m_operationDepth == 0 && m_before && !(*m_before == m_model.observed()))
            emit m_model.changed();
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    AddressFieldViewModel &m_model;
    std::optional<Observed> m_before;
};

AddressFieldViewModel::AddressFieldViewModel(const Services &services, std::chrono::milliseconds pickTimeout,
                                             QObject *parent)
    : QObject(parent), m_service(services.service), m_clock(services.clock), m_pickTimeout(pickTimeout),
      m_suggestions(services.service.suggestions())
{
    connect(&m_service, &AddressAutocompleteServicing::suggestionsPublished, this,
            [this](const QList<AddressSuggestion> &suggestions) {
                const Operation operation(*this);
                m_suggestions = suggestions;
            });
}

AddressFieldViewModel::~AddressFieldViewModel()
{
    if (m_pickTimeoutTask)
        m_pickTimeoutTask->cancel();
}

// These are the values whose change is announced. The touched fields and the timeout task are left
// out, so changing only those stays silent; a new value that listeners show must be added here.
AddressFieldViewModel::Observed AddressFieldViewModel::observed() const
{
    return {m_record,      m_pendingLatitude, m_pendingLongitude, m_searchQuery,
            m_suggestions, m_pendingSource,   m_currentPickToken, m_lastPickStatus};
}

// A street, suburb or postcode is enough. Unit, state or country alone is not.
bool AddressFieldViewModel::hasVerifiableInput() const
{
    const AddressParts &parts = m_record.parts;
    return !parts.street.trimmed().isEmpty() || !parts.suburb.trimmed().isEmpty()
        || !parts.postcode.trimmed().isEmpty();
}

void AddressFieldViewModel::edit(AddressFieldKey key, const QString &value)
{
    // Setting the same text again must not wipe the verification or mark the field as touched.
    if (m_record.parts.value(key) == value)
        return;
    const Operation operation(*this);
    m_record.parts.value(key) = value;
    // Remembered so that the answer to the running pick does not overwrite what the user has just
    // typed.
    if (m_currentPickToken)
        m_touchedDuringPick[*m_currentPickToken].insert(key);
    // The text no longer stands for the place that was picked, so its coordinate goes and the next
    // confirmation counts as manual.
    m_pendingSource = AddressVerificationSource::manual;
    m_pendingLatitude.reset();
    m_pendingLongitude.reset();
    m_lastPickStatus.reset();
    clearVerificationRecord();
}

void AddressFieldViewModel::clearVerification()
{
    const Operation operation(*this);
    clearVerificationRecord();
}

void AddressFieldViewModel::clearVerificationRecord()
{
    // The pending source and coordinate stay, so a later confirm() can still use them.
    m_record.verification = AddressVerification{};
}

void AddressFieldViewModel::confirm()
{
    if (!hasVerifiableInput() || isPickInProgress())
        return;
    const Operation operation(*this);
    const AddressParts &parts = m_record.parts;
    AddressVerification &verification = m_record.verification;
    const AddressVerificationSource source = m_pendingSource.value_or(AddressVerificationSource::manual);
    verification.verified = true;
    verification.source = source;
    // Whole seconds: the time is stored to the second.
    QDateTime now = m_clock.now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    verification.at = now;
    verification.fingerprint =
        AddressFingerprint::compute(parts.unit, parts.street, parts.suburb, parts.state, parts.postcode, parts.country);
    // Without a pending coordinate the record's own stays. Confirming a loaded map record again
    // therefore keeps its stored latitude and longitude.
    if (source == AddressVerificationSource::mapkit && (m_pendingLatitude || m_pendingLongitude)) {
        verification.latitude = m_pendingLatitude;
        verification.longitude = m_pendingLongitude;
    }
    // The pending source is kept on purpose of repetition: confirming twice in a row gives the
    // same source.
    m_pendingLatitude.reset();
    m_pendingLongitude.reset();
    m_lastPickStatus.reset();
}

// Starts resolving a suggestion and replaces any pick still running. The returned future finishes
// when the service's answer has been handled, even if this pick was superseded or timed out, and
// it does not tell which.
QFuture<void> AddressFieldViewModel::pick(const QString &suggestionId)
{
    const Operation operation(*this);
    const QUuid token = QUuid::createUuid();
    m_currentPickToken = token;
    m_touchedDuringPick.insert(token, {});
    m_pendingLatitude.reset();
    m_pendingLongitude.reset();
    m_lastPickStatus.reset();
    if (m_pickTimeoutTask)
        m_pickTimeoutTask->cancel();
    // Token and timer are in place before resolving starts, so they are ready however soon the
    // answer comes. The token check keeps an older pick's timer from ending a newer pick.
    m_pickTimeoutTask = m_clock.callAfter(m_pickTimeout, this, [this, token] {
        if (m_currentPickToken == token)
            handlePickTimeout();
    });

    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    whenFinished(this, m_service.resolve(suggestionId),
                 [this, token, ended](const QFuture<std::optional<AddressPrefill>> &finished) {
                     // A future can end with no result, for instance when cancelled. That is
                     // treated like an id that could not be resolved.
                     finishPick(token, finished.resultCount() > 0 ? finished.result() : std::nullopt);
                     // Finished only after finishPick, so whoever waits sees the prefill already
                     // applied.
                     ended->finish();
                 });
    return ended->future();
}

void AddressFieldViewModel::finishPick(const QUuid &token, const std::optional<AddressPrefill> &prefill)
{
    const Operation operation(*this);
    // A stale answer skips this block and only drops its own list of touched fields below.
    if (m_currentPickToken == token) {
        if (m_pickTimeoutTask)
            m_pickTimeoutTask->cancel();
        m_pickTimeoutTask.reset();
        if (prefill)
            applyPrefill(*prefill, token);
        // The search is cleared even when nothing was resolved; in that case the address parts
        // stay as they were.
        m_searchQuery.clear();
        m_suggestions.clear();
        m_service.updateQuery(QString());
        m_currentPickToken.reset();
    }
    // Must come after applyPrefill, which reads this entry to know which fields to leave alone.
    m_touchedDuringPick.remove(token);
}

void AddressFieldViewModel::apply(const AddressPrefill &prefill, std::optional<QUuid> pickToken)
{
    const Operation operation(*this);
    applyPrefill(prefill, pickToken);
}

void AddressFieldViewModel::applyPrefill(const AddressPrefill &prefill, std::optional<QUuid> pickToken)
{
    // Without a token, or with one that has no entry, nothing counts as touched.
    const QSet<AddressFieldKey> touched = pickToken ? m_touchedDuringPick.value(*pickToken) : QSet<AddressFieldKey>();
    const AddressParts resolved{prefill.unit,  prefill.street,   prefill.suburb,
                                prefill.state, prefill.postcode, prefill.country};
    for (const AddressFieldKey key : kAddressFieldKeys) {
        // Suppose the answer holds "12 High St" and "Parramatta" and the user changed the suburb
        // meanwhile: the street is replaced and the typed suburb stays. An empty resolved part
        // never erases existing text.
        if (!touched.contains(key) && !resolved.value(key).isEmpty())
            m_record.parts.value(key) = resolved.value(key);
    }
    // One touched field is enough to make the address a mix of picked and typed text, so the
    // place's coordinate is not kept for it.
    if (touched.isEmpty()) {
        m_pendingLatitude = prefill.latitude;
        m_pendingLongitude = prefill.longitude;
        m_pendingSource = AddressVerificationSource::mapkit;
    } else {
        m_pendingLatitude.reset();
        m_pendingLongitude.reset();
        m_pendingSource = AddressVerificationSource::manual;
    }
    clearVerificationRecord();
}

void AddressFieldViewModel::handlePickTimeout()
{
    const Operation operation(*this);
    if (m_currentPickToken)
        m_touchedDuringPick.remove(*m_currentPickToken);
    // Without a current token a late answer is ignored. The query and suggestions are kept, so the
    // user can pick again.
    m_currentPickToken.reset();
    m_pendingLatitude.reset();
    m_pendingLongitude.reset();
    m_lastPickStatus = PickStatus::timedOut;
    m_pickTimeoutTask.reset();
}

void AddressFieldViewModel::setSearchQuery(const QString &query)
{
    // A repeated text sends no second query to the service.
    if (m_searchQuery == query)
        return;
    const Operation operation(*this);
    m_searchQuery = query;
    m_service.updateQuery(query);
}

void AddressFieldViewModel::dismissPickStatus()
{
    const Operation operation(*this);
    m_lastPickStatus.reset();
}

// Replaces the record but not the search or a running pick, whose answer would still be applied on
// top of the loaded parts.
void AddressFieldViewModel::load(const AddressRecord &record)
{
    const Operation operation(*this);
    m_record = record;
    if (record.verification.verified) {
        // Carries the stored source over, so confirming again without an edit does not turn a map
        // address into a manual one.
        m_pendingSource = record.verification.source;
    } else {
        // An unverified record keeps no source, time, fingerprint or coordinate, whatever the
        // screen held; the next confirmation then defaults to manual.
        m_record.verification = AddressVerification{};
        m_pendingSource.reset();
    }
    // A coordinate still waiting belonged to the address that was just replaced.
    m_pendingLatitude.reset();
    m_pendingLongitude.reset();
}
