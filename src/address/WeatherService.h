#pragma once

#include "address/GeoCoordinate.h"
#include "address/Geocoder.h"
#include "address/WeatherProvider.h"
#include "address/WeatherSource.h"
#include "foundation/time/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <optional>

// The current weather of the practice's city: a whole-degree Celsius temperature, a condition text
// and a symbol. A refresh fetches when the last successful fetch is 1800 s old or more on the
// continuous clock (or there was none), joins a fetch already running, and does nothing otherwise.
// The city is placed once through the geocoder (tried again once, 2 s later, when that fails) and
// remembered; a blank city clears the weather. A failed fetch is logged and changes nothing.
// Forgetting the location (the city changed) also drops the values of a fetch that was running
// then. Main thread; the composition root makes the one instance.
class WeatherService final : public WeatherSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WeatherService)

public:
    static constexpr std::chrono::seconds kCacheTTL{1800};
    static constexpr std::chrono::seconds kRetryDelay{2};

    struct Services
    {
        Clock &clock;
        Geocoder &geocoder;
        WeatherProvider &provider;
        std::function<QString()> city; // the configured city, read at each fetch
    };

    explicit WeatherService(const Services &services, QObject *parent = nullptr);
    ~WeatherService() override;

    std::optional<int> currentTemp() const override { return m_currentTemp; }
    std::optional<QString> conditionText() const override { return m_conditionText; }
    std::optional<QString> symbolName() const override { return m_symbolName; }
    const std::optional<QDateTime> &lastFetchDate() const { return m_lastFetchDate; }

    void refreshIfNeeded() override;
    // As refreshIfNeeded(); finishes when the weather is up to date, the fetch failed or the
    // weather was cleared.
    QFuture<void> refresh();
    void clearCurrentWeather();
    // Forgets the fetch time and the remembered place, so that the next refresh places the city anew.
    void forgetLocation();

    // Whole degrees Celsius, halves away from zero.
    static int roundedCelsius(const CurrentWeather &weather);

private:
    using Location = tl::expected<GeoCoordinate, QString>;

    QFuture<void> performFetch();
    QFuture<Location> resolveLocation(const QString &city);
    QFuture<Location> geocodeCity(const QString &city);
    void remember(const QString &city, const GeoCoordinate &location, quint64 resets);
    void store(const CurrentWeather &weather);

    Services m_services;
    std::optional<int> m_currentTemp;
    std::optional<QString> m_conditionText;
    std::optional<QString> m_symbolName;
    std::optional<QDateTime> m_lastFetchDate;
    std::optional<std::chrono::milliseconds> m_lastFetchAt; // on the continuous clock
    std::optional<QString> m_cachedCity;
    std::optional<GeoCoordinate> m_cachedLocation;
    std::optional<QFuture<void>> m_inFlight;
    ScheduledCallPtr m_retry;
    quint64 m_fetches = 0;
    quint64 m_resets = 0; // a fetch that started before the latest reset keeps nothing
};
