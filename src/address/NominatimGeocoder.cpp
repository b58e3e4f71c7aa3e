#include "address/NominatimGeocoder.h"

#include "address/JsonRequest.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/testcontrol/TestBaseUrl.h"
#include "foundation/time/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrlQuery>

#include <cmath>

namespace {
constexpr int kTransferTimeoutMs = 30'000;

GeocoderAnswer geocoderFailure(const QString &description)
{
    return tl::unexpected(GeocoderError{GeocoderError::Kind::failed, description});
}

std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QString value = object.value(key).toString().trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The first of `keys` that the address details hold.
std::optional<QString> firstText(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto value = text(object, QString::fromLatin1(key)))
            return value;
    }
    return std::nullopt;
}

// A degree value of a jsonv2 answer: a decimal text (or a number) within `limit` of zero.
std::optional<double> degrees(const QJsonValue &value, double limit)
{
    bool ok = value.isDouble();
    double number = value.toDouble();
    if (value.isString())
        number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || std::abs(number) > limit)
        return std::nullopt;
    return number;
}
} // namespace

QUrl NominatimGeocoder::publicBaseUrl()
{
    return QUrl(QStringLiteral("https://nominatim.openstreetmap.org"));
}

NominatimGeocoder::NominatimGeocoder(Clock &clock, Options options, QObject *parent)
    : QObject(parent), m_clock(clock),
      m_baseUrl(TestBaseUrl::choose(options.baseUrl, TestBaseUrl::isTestRun(options.launchFlags, options.unitTestHost),
                                    publicBaseUrl(), QStringLiteral("geocoding"))),
      m_userAgent(options.userAgent.isEmpty() ? QByteArray(kDefaultUserAgent) : options.userAgent),
      m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NominatimGeocoder::~NominatimGeocoder() = default;

QUrl NominatimGeocoder::searchUrl(const QUrl &baseUrl, const QString &address)
{
    QUrl url = JsonRequest::appended(baseUrl, QStringLiteral("/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QString(address).replace(QLatin1Char('+'), QStringLiteral("%2B")));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("countrycodes"), QStringLiteral("au"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kResultLimit));
    url.setQuery(query);
    return url;
}

QFuture<GeocoderAnswer> NominatimGeocoder::search(const QString &address)
{
    auto promise = std::make_shared<QPromise<GeocoderAnswer>>();
    promise->start();
    const QUrl url = searchUrl(m_baseUrl, address);
    if (!url.isValid()) {
        promise->addResult(GeocoderAnswer(tl::unexpected(
            GeocoderError{GeocoderError::Kind::requestUnavailable, QStringLiteral("Malformed geocoding URL")})));
        promise->finish();
        return promise->future();
    }

    // Reserve the next free start before waiting, so that callers arriving together are spaced.
    const std::chrono::milliseconds now = m_clock.continuousNow();
    const std::chrono::milliseconds start = m_lastStart ? std::max(now, *m_lastStart + kMinimumInterval) : now;
    m_lastStart = start;
    if (start <= now)
        send(url, promise);
    else
        m_clock.callAfter(start - now, this, [this, url, promise] { send(url, promise); });
    return promise->future();
}

void NominatimGeocoder::send(const QUrl &url, const std::shared_ptr<QPromise<GeocoderAnswer>> &promise)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("en-AU,en"));
    QNetworkReply *reply = m_network->get(request);
    auto *sizeLimit = new ReplySizeLimit(reply, kMaxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, sizeLimit, promise] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray body = sizeLimit->takeBody();
        if (sizeLimit->exceeded())
            promise->addResult(geocoderFailure(ReplySizeLimit::exceededText(QStringLiteral("the geocoding service"))));
        else
            promise->addResult(status.isValid() ? parseSearchAnswer(status.toInt(), body)
                                                : geocoderFailure(reply->errorString()));
        promise->finish();
    });
}

GeocoderAnswer NominatimGeocoder::parseSearchAnswer(int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        return geocoderFailure(QStringLiteral("Status code: %1").arg(status));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return geocoderFailure(QStringLiteral("Unreadable geocoding answer: ") + error.errorString());
    if (!document.isArray())
        return geocoderFailure(QStringLiteral("Unreadable geocoding answer: not a list of places"));

    QList<GeocodedPlace> places;
    const QJsonArray items = document.array();
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        const std::optional<double> latitude = degrees(object.value(QLatin1String("lat")), 90);
        const std::optional<double> longitude = degrees(object.value(QLatin1String("lon")), 180);
        if (!latitude || !longitude)
            continue;
        const QJsonObject parts = object.value(QLatin1String("address")).toObject();
        GeocodedPlace place;
        place.coordinate = {*latitude, *longitude};
        place.fullAddress = text(object, QStringLiteral("display_name"));
        place.subThoroughfare = firstText(parts, {"house_number"});
        place.thoroughfare = firstText(parts, {"road"});
        place.locality = firstText(parts, {"suburb", "city", "town", "village", "hamlet", "municipality"});
        place.administrativeArea = firstText(parts, {"state", "territory"});
        place.postalCode = firstText(parts, {"postcode"});
        place.country = firstText(parts, {"country"});
        places.append(place);
    }
    return places;
}
