#pragma once

#include "address/GeoCoordinate.h"

#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// The weather at a place now, as a weather source reports it.
struct CurrentWeather
{
    enum class Unit {
        celsius,
        fahrenheit
    };
    double temperature = 0;
    Unit unit = Unit::celsius;
    std::optional<QString> conditionText; // "Partly Cloudy"
    std::optional<QString> symbolName;    // a symbol of the design table ("cloud.sun.fill")
    bool operator==(const CurrentWeather &) const = default;
};

struct WeatherProviderError
{
    QString description;
    bool operator==(const WeatherProviderError &) const = default;
};

using WeatherAnswer = tl::expected<CurrentWeather, WeatherProviderError>;

// Asks a weather source for the current weather at a place. Answers on the caller's thread and
// never throws.
class WeatherProvider
{
public:
    virtual ~WeatherProvider() = default;
    virtual QFuture<WeatherAnswer> current(const GeoCoordinate &location) = 0;
};
