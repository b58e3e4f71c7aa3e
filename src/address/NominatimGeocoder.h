#pragma once

#include "address/Geocoder.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
template <typename T>
class QPromise;
class QNetworkAccessManager;

// The geocoder over the OpenStreetMap Nominatim search API: one GET of "/search" per address,
// JSON answers, Australian places only, a descriptive User-Agent, and request starts at least one
// second apart (timed by the given clock, in the order the callers asked). Main thread.
class NominatimGeocoder final
    : public QObject
    , public Geocoder
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NominatimGeocoder)

public:
    static constexpr std::chrono::milliseconds kMinimumInterval{1000};
    static constexpr int kResultLimit = 5;
    // The most an answer may hold (16 MB); a larger one fails unread.
    static constexpr qint64 kMaxAnswerBytes = ReplySizeLimit::kDefaultLimit;
    static constexpr auto kDefaultUserAgent =
        "VelloxDevoz/1.0 (law practice management desktop application; geocodes client addresses)";

    struct Options
    {
        // Another API base (a local fake server). Honoured only in a test run, as the Notion base is.
        std::optional<QUrl> baseUrl;
        std::optional<TestServerLaunchFlags> launchFlags; // TestServerLaunchFlags::fromProcess()
        std::optional<bool> unitTestHost;                 // TestBaseUrl::isUnitTestHost()
        QByteArray userAgent;                             // kDefaultUserAgent when empty
    };

    // "https://nominatim.openstreetmap.org".
    static QUrl publicBaseUrl();

    NominatimGeocoder(Clock &clock, Options options = {}, QObject *parent = nullptr);
    ~NominatimGeocoder() override;

    QUrl baseUrl() const { return m_baseUrl; }

    QFuture<GeocoderAnswer> search(const QString &address) override;

    // The search URL for `address` under `baseUrl`.
    static QUrl searchUrl(const QUrl &baseUrl, const QString &address);
    // Reads an answer: a 2xx status with a JSON array of places (jsonv2 with address details).
    // Entries without a readable coordinate are left out; nothing is guessed.
    static GeocoderAnswer parseSearchAnswer(int status, const QByteArray &body);

private:
    void send(const QUrl &url, const std::shared_ptr<QPromise<GeocoderAnswer>> &promise);

    Clock &m_clock;
    const QUrl m_baseUrl;
    const QByteArray m_userAgent;
    QNetworkAccessManager *m_network;
    std::optional<std::chrono::milliseconds> m_lastStart; // on the clock's continuous scale
};
