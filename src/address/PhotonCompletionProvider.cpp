#include "address/PhotonCompletionProvider.h"

#include "address/JsonRequest.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/testcontrol/TestBaseUrl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace {

AddressCompletionAnswer completionFailure(int code, const QString &description)
{
    return tl::unexpected(AddressCompletionError{code, description});
}

std::optional<QString> text(const QJsonObject &object, const char *key)
{
    const QString value = object.value(QLatin1String(key)).toString().trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<QString> firstPropertyText(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto value = text(object, key))
            return value;
    }
    return std::nullopt;
}

QString joinPresent(const QList<std::optional<QString>> &parts, const QString &separator)
{
    QStringList present;
    for (const auto &part : parts) {
        if (part && !part->isEmpty())
            present.append(*part);
    }
    return present.join(separator);
}

std::optional<QString> nonEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// One feature of the answer as a completion, or none when it names nothing to show.
std::optional<AddressCompletion> completion(const QJsonObject &feature)
{
    const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
    const bool isStreet = properties.value(QLatin1String("type")).toString() == QLatin1String("street");
    auto place = std::make_shared<ResolvedPlace>();
    place->subThoroughfare = isStreet ? std::nullopt : text(properties, "housenumber");
    place->thoroughfare = isStreet ? firstPropertyText(properties, {"name", "street"}) : text(properties, "street");
    place->locality = firstPropertyText(properties, {"district", "city", "locality"});
    place->administrativeArea = text(properties, "state");
    place->postalCode = text(properties, "postcode");
    if (const std::optional<QString> city = text(properties, "city"))
        place->cityRepresentations = ResolvedPlace::CityRepresentations{
            city, joinPresent({city, place->administrativeArea}, QStringLiteral(", "))};

    const QJsonArray coordinates =
        feature.value(QLatin1String("geometry")).toObject().value(QLatin1String("coordinates")).toArray();
    if (coordinates.size() >= 2 && coordinates.at(0).isDouble() && coordinates.at(1).isDouble())
        place->coordinate = GeoCoordinate{coordinates.at(1).toDouble(), coordinates.at(0).toDouble()};

    const QString street = joinPresent({place->subThoroughfare, place->thoroughfare}, QStringLiteral(" "));
    const QString title = street.isEmpty() ? text(properties, "name").value_or(QString()) : street;
    if (title.isEmpty())
        return std::nullopt;
    const QString region = joinPresent({place->administrativeArea, place->postalCode}, QStringLiteral(" "));
    const QString subtitle =
        joinPresent({place->locality, nonEmpty(region), text(properties, "country")}, QStringLiteral(", "));
    place->fullAddress = joinPresent({nonEmpty(title), nonEmpty(subtitle)}, QStringLiteral("\n"));
    return AddressCompletion{title, subtitle, std::move(place)};
}

} // namespace

QUrl PhotonCompletionProvider::publicBaseUrl()
{
    return QUrl(QStringLiteral("https://photon.komoot.io"));
}

PhotonCompletionProvider::PhotonCompletionProvider(Options options, QObject *parent)
    : QObject(parent),
      m_baseUrl(TestBaseUrl::choose(options.baseUrl, TestBaseUrl::isTestRun(options.launchFlags, options.unitTestHost),
                                    publicBaseUrl(), QStringLiteral("address completion"))),
      m_transferTimeoutMs(options.transferTimeoutMs), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PhotonCompletionProvider::~PhotonCompletionProvider() = default;

QUrl PhotonCompletionProvider::searchUrl(const QUrl &baseUrl, const QString &query)
{
    QUrl url = JsonRequest::appended(baseUrl, QStringLiteral("/api"));
    const auto degrees = [](double value) { return QString::number(value, 'f', 4); };
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("q"), QString(query).replace(QLatin1Char('+'), QStringLiteral("%2B")));
    items.addQueryItem(QStringLiteral("lat"), degrees(kCentreLatitude));
    items.addQueryItem(QStringLiteral("lon"), degrees(kCentreLongitude));
    items.addQueryItem(
        QStringLiteral("bbox"),
        QStringList{degrees(kCentreLongitude - kLongitudeSpan / 2), degrees(kCentreLatitude - kLatitudeSpan / 2),
                    degrees(kCentreLongitude + kLongitudeSpan / 2), degrees(kCentreLatitude + kLatitudeSpan / 2)}
            .join(QLatin1Char(',')));
    items.addQueryItem(QStringLiteral("layer"), QStringLiteral("house"));
    items.addQueryItem(QStringLiteral("layer"), QStringLiteral("street"));
    items.addQueryItem(QStringLiteral("lang"), QStringLiteral("en"));
    items.addQueryItem(QStringLiteral("limit"), QString::number(kResultLimit));
    url.setQuery(items);
    return url;
}

QFuture<AddressCompletionAnswer> PhotonCompletionProvider::complete(const QString &query)
{
    const JsonRequest::Options options{.transferTimeoutMs = m_transferTimeoutMs,
                                       .maxBytes = kMaxAnswerBytes,
                                       .userAgent = kUserAgent,
                                       .serviceName = QStringLiteral("the address search service")};
    return continueOnContext(this, JsonRequest::get(*m_network, searchUrl(m_baseUrl, query), options),
                             [](const JsonRequest::Answer &answer) {
                                 return answer.status
                                     ? parseAnswer(*answer.status, answer.body)
                                     : completionFailure(AddressCompletionError::kServerFailure, answer.failure);
                             });
}

QFuture<AddressResolveAnswer> PhotonCompletionProvider::resolve(const AddressCompletion &completion)
{
    QList<ResolvedPlace> places;
    if (completion.handle)
        places.append(*completion.handle);
    return QtFuture::makeReadyFuture(AddressResolveAnswer(places));
}

AddressCompletionAnswer PhotonCompletionProvider::parseAnswer(int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        return completionFailure(AddressCompletionError::kServerFailure,
                                 QStringLiteral("The address search service answered with status %1").arg(status));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(QLatin1String("features")).isArray())
        return completionFailure(AddressCompletionError::kServerFailure,
                                 QStringLiteral("The address search service's answer could not be read"));

    QList<AddressCompletion> completions;
    const QJsonArray features = document.object().value(QLatin1String("features")).toArray();
    for (const QJsonValue &feature : features) {
        if (std::optional<AddressCompletion> found = completion(feature.toObject()))
            completions.append(std::move(*found));
    }
    if (completions.isEmpty())
        return completionFailure(AddressCompletionError::kPlaceNotFound,
                                 QStringLiteral("No address matches the search"));
    return completions;
}
