#pragma once

#include "address/AddressCompletionProvider.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// Address completion over a Photon search-as-you-type API: one GET of "/api" per query, biased to
// the middle of Australia and bounded by the region around it, houses and streets only. Each
// feature of the answer carries its address parts, so resolving a completion asks nothing more.
// An answer without features is the "place not found" failure. Main thread.
class PhotonCompletionProvider final
    : public QObject
    , public AddressCompletionProvider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotonCompletionProvider)

public:
    static constexpr double kCentreLatitude = -25.2744;
    static constexpr double kCentreLongitude = 133.7751;
    static constexpr double kLatitudeSpan = 40;
    static constexpr double kLongitudeSpan = 50;
    static constexpr int kResultLimit = 10;
    static constexpr qint64 kMaxAnswerBytes = ReplySizeLimit::kDefaultLimit;
    static constexpr int kTransferTimeoutMs = 15'000;
    static constexpr auto kUserAgent = "VelloxDevoz/1.0 (law practice management desktop application; address entry)";

    struct Options
    {
        // Another API base (a local fake server). Honoured only in a test run.
        std::optional<QUrl> baseUrl;
        std::optional<TestServerLaunchFlags> launchFlags; // TestServerLaunchFlags::fromProcess()
        std::optional<bool> unitTestHost;                 // TestBaseUrl::isUnitTestHost()
        int transferTimeoutMs = kTransferTimeoutMs;
    };

    // "https://photon.komoot.io".
    static QUrl publicBaseUrl();

    explicit PhotonCompletionProvider(Options options, QObject *parent = nullptr);
    ~PhotonCompletionProvider() override;

    QUrl baseUrl() const { return m_baseUrl; }

    QFuture<AddressCompletionAnswer> complete(const QString &query) override;
    QFuture<AddressResolveAnswer> resolve(const AddressCompletion &completion) override;

    static QUrl searchUrl(const QUrl &baseUrl, const QString &query);
    // Reads an answer: a 2xx status with a GeoJSON feature collection.
    static AddressCompletionAnswer parseAnswer(int status, const QByteArray &body);

private:
    const QUrl m_baseUrl;
    const int m_transferTimeoutMs;
    QNetworkAccessManager *m_network;
};
