#include "address/GeocodingService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {
const QString kEllipsis = QStringLiteral("…");
} // namespace

GeocodingService::GeocodingService(Geocoder &geocoder, QObject *parent) : QObject(parent), m_geocoder(geocoder) { }

GeocodingService::~GeocodingService() = default;

QString GeocodingService::cacheKey(const QString &address)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return address.toLower().split(whiteSpace, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

std::optional<QString> GeocodingService::inputPostcode(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral("\\b(?:NSW|VIC|QLD|WA|SA|TAS|ACT|NT)[\\s,]+(\\d{4})\\b"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    std::optional<QString> postcode;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(address);
    while (matches.hasNext())
        postcode = matches.next().captured(1);
    return postcode;
}

QString GeocodingService::resultText(const GeocodedPlace &place)
{
    if (place.fullAddress && !place.fullAddress->isEmpty())
        return *place.fullAddress;
    QStringList parts;
    for (const auto &part : {place.subThoroughfare, place.thoroughfare, place.locality, place.administrativeArea,
                             place.postalCode, place.country}) {
        if (part)
            parts.append(*part);
    }
    return parts.join(QLatin1Char(' '));
}

QString GeocodingService::leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        end = next < 0 ? text.size() : next;
    }
    return text.left(end);
}

QFuture<std::optional<GeoCoordinate>> GeocodingService::geocode(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<GeoCoordinate>());
    const QString key = cacheKey(trimmed);
    if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd())
        return QtFuture::makeReadyFuture(std::optional<GeoCoordinate>(*cached));

    return continueOnContext(this, m_geocoder.search(trimmed), [this, trimmed, key](const GeocoderAnswer &answer) {
        return accept(trimmed, key, answer);
    });
}

std::optional<GeoCoordinate> GeocodingService::accept(const QString &trimmed, const QString &key,
                                                      const GeocoderAnswer &answer)
{
    const QString shown = leadingCharacters(trimmed, 40) + kEllipsis;
    if (!answer) {
        if (answer.error().kind == GeocoderError::Kind::requestUnavailable)
            Logger::shared().warning(QStringLiteral("Geocoding: MKGeocodingRequest returned nil for ") + shown);
        else
            Logger::shared().warning(QStringLiteral("Geocoding failed for ") + shown + QStringLiteral(": ")
                                     + answer.error().description);
        return std::nullopt;
    }
    if (answer->isEmpty()) {
        Logger::shared().info(QStringLiteral("Geocoding: no results for ") + shown);
        return std::nullopt;
    }
    const GeocodedPlace &place = answer->first();
    if (const std::optional<QString> postcode = inputPostcode(trimmed)) {
        const QString result = resultText(place);
        if (!result.contains(*postcode)) {
            Logger::shared().warning(QStringLiteral("Geocoding: postcode mismatch for ") + shown
                                     + QStringLiteral(" — input postcode ") + *postcode
                                     + QStringLiteral(" not found in result \"") + leadingCharacters(result, 80)
                                     + kEllipsis + QStringLiteral("\"; skipping place writeback"));
            return std::nullopt;
        }
    }
    m_cache.insert(key, place.coordinate);
    return place.coordinate;
}
