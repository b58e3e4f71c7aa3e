#pragma once

#include "address/WeatherProvider.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <optional>
#include <utility>

class QNetworkAccessManager;

// The current weather from an Open-Meteo forecast API: one GET of "/v1/forecast" asking for the
// current temperature, WMO weather code and day flag. The code becomes an English condition text
// and a weather symbol (day and night variants where the sky shows). Main thread.
class OpenMeteoWeatherProvider final
    : public QObject
    , public WeatherProvider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenMeteoWeatherProvider)

public:
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 20'000;

    struct Options
    {
        // Another API base (a local fake server). Honoured only in a test run.
        std::optional<QUrl> baseUrl;
        std::optional<TestServerLaunchFlags> launchFlags; // TestServerLaunchFlags::fromProcess()
        std::optional<bool> unitTestHost;                 // TestBaseUrl::isUnitTestHost()
        int transferTimeoutMs = kTransferTimeoutMs;
    };

    // "https://api.open-meteo.com".
    static QUrl publicBaseUrl();

    explicit OpenMeteoWeatherProvider(Options options, QObject *parent = nullptr);
    ~OpenMeteoWeatherProvider() override;

    QUrl baseUrl() const { return m_baseUrl; }

    QFuture<WeatherAnswer> current(const GeoCoordinate &location) override;

    static QUrl forecastUrl(const QUrl &baseUrl, const GeoCoordinate &location);
    static WeatherAnswer parseAnswer(int status, const QByteArray &body);
    // The text and symbol of a WMO weather code; none for a code the table does not know.
    static std::optional<std::pair<QString, QString>> condition(int code, bool isDay);

private:
    const QUrl m_baseUrl;
    const int m_transferTimeoutMs;
    QNetworkAccessManager *m_network;
};
