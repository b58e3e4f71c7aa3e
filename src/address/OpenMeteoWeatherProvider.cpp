#include "address/OpenMeteoWeatherProvider.h"

#include "address/JsonRequest.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/testcontrol/TestBaseUrl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <cmath>

namespace {

WeatherAnswer weatherFailure(const QString &description)
{
    return tl::unexpected(WeatherProviderError{description});
}

struct Condition
{
    const char *text;
    const char *daySymbol;
    const char *nightSymbol;
};

// The condition of a WMO weather interpretation code; none for a code outside the table.
std::optional<Condition> conditionOf(int code)
{
    switch (code) {
    case 0:
        return Condition{"Clear", "sun.max.fill", "moon.stars.fill"};
    case 1:
        return Condition{"Mostly Clear", "cloud.sun.fill", "cloud.moon.fill"};
    case 2:
        return Condition{"Partly Cloudy", "cloud.sun.fill", "cloud.moon.fill"};
    case 3:
        return Condition{"Cloudy", "cloud.fill", "cloud.fill"};
    case 45:
    case 48:
        return Condition{"Fog", "cloud.fog.fill", "cloud.fog.fill"};
    case 51:
    case 53:
    case 55:
        return Condition{"Drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"};
    case 56:
    case 57:
        return Condition{"Freezing Drizzle", "cloud.sleet.fill", "cloud.sleet.fill"};
    case 61:
    case 63:
        return Condition{"Rain", "cloud.rain.fill", "cloud.rain.fill"};
    case 65:
        return Condition{"Heavy Rain", "cloud.heavyrain.fill", "cloud.heavyrain.fill"};
    case 66:
    case 67:
        return Condition{"Freezing Rain", "cloud.sleet.fill", "cloud.sleet.fill"};
    case 71:
    case 73:
    case 75:
    case 77:
        return Condition{"Snow", "cloud.snow.fill", "cloud.snow.fill"};
    case 80:
    case 81:
    case 82:
        return Condition{"Showers", "cloud.rain.fill", "cloud.rain.fill"};
    case 85:
    case 86:
        return Condition{"Snow Showers", "cloud.snow.fill", "cloud.snow.fill"};
    case 95:
    case 96:
    case 99:
        return Condition{"Thunderstorms", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"};
    default:
        return std::nullopt;
    }
}

} // namespace

QUrl OpenMeteoWeatherProvider::publicBaseUrl()
{
    return QUrl(QStringLiteral("https://api.open-meteo.com"));
}

OpenMeteoWeatherProvider::OpenMeteoWeatherProvider(Options options, QObject *parent)
    : QObject(parent),
      m_baseUrl(TestBaseUrl::choose(options.baseUrl, TestBaseUrl::isTestRun(options.launchFlags, options.unitTestHost),
                                    publicBaseUrl(), QStringLiteral("weather"))),
      m_transferTimeoutMs(options.transferTimeoutMs), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

OpenMeteoWeatherProvider::~OpenMeteoWeatherProvider() = default;

QUrl OpenMeteoWeatherProvider::forecastUrl(const QUrl &baseUrl, const GeoCoordinate &location)
{
    QUrl url = JsonRequest::appended(baseUrl, QStringLiteral("/v1/forecast"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), QString::number(location.latitude, 'f', 4));
    query.addQueryItem(QStringLiteral("longitude"), QString::number(location.longitude, 'f', 4));
    query.addQueryItem(QStringLiteral("current"), QStringLiteral("temperature_2m,weather_code,is_day"));
    query.addQueryItem(QStringLiteral("temperature_unit"), QStringLiteral("celsius"));
    url.setQuery(query);
    return url;
}

QFuture<WeatherAnswer> OpenMeteoWeatherProvider::current(const GeoCoordinate &location)
{
    const JsonRequest::Options options{.transferTimeoutMs = m_transferTimeoutMs,
                                       .maxBytes = kMaxAnswerBytes,
                                       .serviceName = QStringLiteral("the weather service")};
    return continueOnContext(this, JsonRequest::get(*m_network, forecastUrl(m_baseUrl, location), options),
                             [](const JsonRequest::Answer &answer) {
                                 return answer.status ? parseAnswer(*answer.status, answer.body)
                                                      : weatherFailure(answer.failure);
                             });
}

WeatherAnswer OpenMeteoWeatherProvider::parseAnswer(int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        return weatherFailure(QStringLiteral("The weather service answered with status %1").arg(status));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject current = document.object().value(QLatin1String("current")).toObject();
    const QJsonValue temperature = current.value(QLatin1String("temperature_2m"));
    if (error.error != QJsonParseError::NoError || !temperature.isDouble() || !std::isfinite(temperature.toDouble()))
        return weatherFailure(QStringLiteral("The weather service's answer could not be read"));

    CurrentWeather weather;
    weather.temperature = temperature.toDouble();
    const QString unit = document.object()
                             .value(QLatin1String("current_units"))
                             .toObject()
                             .value(QLatin1String("temperature_2m"))
                             .toString();
    weather.unit = unit.contains(QLatin1Char('F')) ? CurrentWeather::Unit::fahrenheit : CurrentWeather::Unit::celsius;
    const QJsonValue code = current.value(QLatin1String("weather_code"));
    const bool isDay = current.value(QLatin1String("is_day")).toInt(1) != 0;
    if (code.isDouble()) {
        if (const auto found = condition(code.toInt(), isDay)) {
            weather.conditionText = found->first;
            weather.symbolName = found->second;
        }
    }
    return weather;
}

std::optional<std::pair<QString, QString>> OpenMeteoWeatherProvider::condition(int code, bool isDay)
{
    const std::optional<Condition> found = conditionOf(code);
    if (!found)
        return std::nullopt;
    return std::pair(QString::fromLatin1(found->text),
                     QString::fromLatin1(isDay ? found->daySymbol : found->nightSymbol));
}
