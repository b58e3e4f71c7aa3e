#include "address/AddressAutocompleteService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>
#include <utility>

namespace {

const std::array<std::pair<const char *, const char *>, 8> kStates = {{
    {"New South Wales", "NSW"},
    {"Victoria", "VIC"},
    {"Queensland", "QLD"},
    {"South Australia", "SA"},
    {"Western Australia", "WA"},
    {"Tasmania", "TAS"},
    {"Northern Territory", "NT"},
    {"Australian Capital Territory", "ACT"},
}};

QString present(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

AddressAutocompleteService::AddressAutocompleteService(AddressCompletionProvider &provider, Clock &clock,
                                                       QObject *parent)
    : QObject(parent), m_provider(provider), m_clock(clock)
{
    // The initial empty text runs through the pipeline like any other.
    m_debounce = m_clock.callAfter(kDebounce, this, [this] { debounced(); });
}

AddressAutocompleteService::~AddressAutocompleteService()
{
    if (m_debounce)
        m_debounce->cancel();
}

void AddressAutocompleteService::setSearchText(const QString &text)
{
    if (!assignAndNotify(*this, m_searchText, text, &AddressAutocompleteService::searchTextChanged))
        return;
    if (m_debounce)
        m_debounce->cancel();
    m_debounce = m_clock.callAfter(kDebounce, this, [this] { debounced(); });
}

void AddressAutocompleteService::debounced()
{
    if (m_lastPassed == m_searchText)
        return;
    m_lastPassed = m_searchText;
    performSearch(m_searchText);
}

void AddressAutocompleteService::performSearch(const QString &text)
{
    const quint64 query = ++m_query;
    if (characterCount(text) < kMinimumCharacters) {
        assignAndNotify(*this, m_suggestions, {}, &AddressAutocompleteService::suggestionsChanged);
        assignAndNotify(*this, m_isSearching, false, &AddressAutocompleteService::isSearchingChanged);
        return;
    }
    assignAndNotify(*this, m_isSearching, true, &AddressAutocompleteService::isSearchingChanged);
    setError(std::nullopt);
    whenFinished(this, m_provider.complete(text), [this, query](const QFuture<AddressCompletionAnswer> &finished) {
        if (query != m_query || finished.resultCount() == 0)
            return;
        const AddressCompletionAnswer answer = finished.result();
        if (answer) {
            assignAndNotify(*this, m_suggestions, *answer, &AddressAutocompleteService::suggestionsChanged);
        } else if (answer.error().code != AddressCompletionError::kPlaceNotFound) {
            Logger::shared().warning(QStringLiteral("Address autocomplete error: ") + answer.error().description);
            setError(answer.error());
        }
        assignAndNotify(*this, m_isSearching, false, &AddressAutocompleteService::isSearchingChanged);
    });
}

void AddressAutocompleteService::setError(std::optional<AddressCompletionError> error)
{
    assignAndNotify(*this, m_error, error, &AddressAutocompleteService::errorChanged);
}

QFuture<std::optional<ParsedAddress>> AddressAutocompleteService::parseAddress(const AddressCompletion &completion)
{
    return continueOnContext(
        this, m_provider.resolve(completion), [this, title = completion.title](const AddressResolveAnswer &answer) {
            if (!answer) {
                Logger::shared().error(QStringLiteral("Failed to parse address: ") + answer.error().description);
                setError(answer.error());
                return std::optional<ParsedAddress>();
            }
            if (answer->isEmpty())
                return std::optional<ParsedAddress>();
            return std::optional<ParsedAddress>(parse(answer->first(), title));
        });
}

ParsedAddress AddressAutocompleteService::parse(const ResolvedPlace &place, const QString &title)
{
    ParsedAddress address;
    QStringList street;
    for (const auto &part : {place.subThoroughfare, place.thoroughfare}) {
        if (part && !part->isEmpty())
            street.append(*part);
    }
    address.streetAddress = street.join(QLatin1Char(' '));
    address.suburb = present(place.locality);
    address.state = normalizeState(present(place.administrativeArea));
    address.postcode = present(place.postalCode);

    if (address.streetAddress.isEmpty()) {
        static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|\\r|\\n"));
        const QString lines = place.fullAddress.value_or(title);
        address.streetAddress = title;
        for (const QString &line : lines.split(lineBreaks)) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty()) {
                address.streetAddress = trimmed;
                break;
            }
        }
    }
    if (address.suburb.isEmpty() && place.cityRepresentations) {
        address.suburb = present(place.cityRepresentations->cityName);
        if (place.cityRepresentations->cityWithContext) {
            const QStringList parts = place.cityRepresentations->cityWithContext->split(QStringLiteral(", "));
            if (address.suburb.isEmpty() && !parts.isEmpty())
                address.suburb = parts.first();
            if (address.state.isEmpty() && parts.size() >= 2)
                address.state = normalizeState(parts.at(1));
        }
    }

    QStringList line;
    if (!address.streetAddress.isEmpty())
        line.append(address.streetAddress);
    if (!address.suburb.isEmpty())
        line.append(address.suburb);
    if (!address.state.isEmpty() || !address.postcode.isEmpty())
        line.append(QString(address.state + QLatin1Char(' ') + address.postcode).trimmed());
    address.fullAddress = line.join(QStringLiteral(", "));

    if (place.coordinate && std::abs(place.coordinate->latitude) <= 90
        && std::abs(place.coordinate->longitude) <= 180) {
        address.latitude = place.coordinate->latitude;
        address.longitude = place.coordinate->longitude;
    }
    return address;
}

QString AddressAutocompleteService::normalizeState(const QString &state)
{
    const QString upper = state.toUpper();
    for (const auto &[name, abbreviation] : kStates) {
        if (upper == QLatin1String(abbreviation))
            return upper;
    }
    for (const auto &[name, abbreviation] : kStates) {
        if (state == QLatin1String(name))
            return QString::fromLatin1(abbreviation);
    }
    return state;
}

int AddressAutocompleteService::characterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}
