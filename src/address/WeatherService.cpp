#include "address/WeatherService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"

#include <QPromise>

#include <cmath>
#include <memory>

namespace {

template <typename T>
std::optional<T> outcome(const QFuture<T> &finished)
{
    return finished.resultCount() > 0 ? std::optional<T>(finished.result()) : std::nullopt;
}

} // namespace

WeatherService::WeatherService(const Services &services, QObject *parent) : WeatherSource(parent), m_services(services)
{ }

WeatherService::~WeatherService()
{
    if (m_retry)
        m_retry->cancel();
}

void WeatherService::refreshIfNeeded()
{
    refresh();
}

QFuture<void> WeatherService::refresh()
{
    if (m_lastFetchAt && m_services.clock.continuousNow() - *m_lastFetchAt < kCacheTTL)
        return QtFuture::makeReadyFuture();
    if (m_inFlight && !m_inFlight->isFinished())
        return *m_inFlight;
    const QFuture<void> fetch = performFetch();
    m_inFlight = fetch;
    const quint64 serial = ++m_fetches;
    whenFinished(this, fetch, [this, serial](const QFuture<void> &) {
        if (serial == m_fetches)
            m_inFlight.reset();
    });
    return fetch;
}

QFuture<void> WeatherService::performFetch()
{
    const QString city = m_services.city();
    if (city.trimmed().isEmpty()) {
        clearCurrentWeather();
        return QtFuture::makeReadyFuture();
    }
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const quint64 resets = m_resets;
    const auto failed = [done](const QString &description) {
        Logger::shared().warning(QStringLiteral("Weather fetch failed: ") + description);
        done->finish();
    };
    whenFinished(this, resolveLocation(city), [this, done, resets, failed](const QFuture<Location> &placed) {
        const std::optional<Location> location = outcome(placed);
        if (!location || !*location) {
            failed(location ? location->error() : QStringLiteral("The city could not be placed"));
            return;
        }
        whenFinished(this, m_services.provider.current(**location),
                     [this, done, resets, failed](const QFuture<WeatherAnswer> &asked) {
                         const std::optional<WeatherAnswer> weather = outcome(asked);
                         if (!weather || !*weather) {
                             failed(weather ? weather->error().description
                                            : QStringLiteral("The weather service gave no answer"));
                             return;
                         }
                         if (resets == m_resets)
                             store(**weather);
                         done->finish();
                     });
    });
    return done->future();
}

void WeatherService::store(const CurrentWeather &weather)
{
    const std::optional<int> temperature = roundedCelsius(weather);
    const bool differs =
        temperature != m_currentTemp || weather.conditionText != m_conditionText || weather.symbolName != m_symbolName;
    m_currentTemp = temperature;
    m_conditionText = weather.conditionText;
    m_symbolName = weather.symbolName;
    m_lastFetchDate = m_services.clock.now();
    m_lastFetchAt = m_services.clock.continuousNow();
    Logger::shared().info(QStringLiteral("Weather fetched: ") + QString::number(m_currentTemp.value_or(0))
                          + QStringLiteral("°, ") + m_conditionText.value_or(QString()) + QStringLiteral(", symbol: ")
                          + m_symbolName.value_or(QString()));
    if (differs)
        emit changed();
}

void WeatherService::clearCurrentWeather()
{
    const bool differs = m_currentTemp || m_conditionText || m_symbolName;
    m_currentTemp.reset();
    m_conditionText.reset();
    m_symbolName.reset();
    m_lastFetchDate.reset();
    m_lastFetchAt.reset();
    if (differs)
        emit changed();
}

void WeatherService::forgetLocation()
{
    ++m_resets;
    m_lastFetchDate.reset();
    m_lastFetchAt.reset();
    m_cachedCity.reset();
    m_cachedLocation.reset();
}

int WeatherService::roundedCelsius(const CurrentWeather &weather)
{
    const double celsius =
        weather.unit == CurrentWeather::Unit::fahrenheit ? (weather.temperature - 32) * 5 / 9 : weather.temperature;
    return int(std::lround(celsius));
}

QFuture<WeatherService::Location> WeatherService::resolveLocation(const QString &city)
{
    if (m_cachedCity == city && m_cachedLocation)
        return QtFuture::makeReadyFuture(Location(*m_cachedLocation));
    auto promise = std::make_shared<QPromise<Location>>();
    promise->start();
    const quint64 resets = m_resets;
    const auto deliver = [this, city, promise, resets](const QFuture<Location> &finished) {
        const Location location = outcome(finished).value_or(
            Location(tl::unexpected(QStringLiteral("Could not find location for '") + city + QLatin1Char('\''))));
        if (location)
            remember(city, *location, resets);
        promise->addResult(location);
        promise->finish();
    };
    whenFinished(this, geocodeCity(city), [this, city, deliver](const QFuture<Location> &first) {
        if (const std::optional<Location> location = outcome(first); location && *location) {
            deliver(first);
            return;
        }
        if (m_retry)
            m_retry->cancel();
        m_retry = m_services.clock.callAfter(kRetryDelay, this,
                                             [this, city, deliver] { whenFinished(this, geocodeCity(city), deliver); });
    });
    return promise->future();
}

QFuture<WeatherService::Location> WeatherService::geocodeCity(const QString &city)
{
    return continueOnContext(this, m_services.geocoder.search(city), [city](const GeocoderAnswer &answer) {
        if (!answer)
            return Location(tl::unexpected(answer.error().description));
        if (answer->isEmpty())
            return Location(tl::unexpected(QStringLiteral("Could not find location for '") + city + QLatin1Char('\'')));
        return Location(answer->first().coordinate);
    });
}

void WeatherService::remember(const QString &city, const GeoCoordinate &location, quint64 resets)
{
    if (resets != m_resets)
        return;
    m_cachedCity = city;
    m_cachedLocation = location;
}
