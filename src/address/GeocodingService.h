#pragma once

#include "address/GeoCoordinate.h"
#include "address/Geocoder.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// Turns a one-line street address into a coordinate through a geocoder, remembering every accepted
// answer for the life of the process, and refusing an answer whose address lacks the postcode that
// the input names after its state. Never fails towards the caller: every failure is logged and
// answers nothing. Main thread; the composition root makes the one instance.
class GeocodingService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeocodingService)

public:
    explicit GeocodingService(Geocoder &geocoder, QObject *parent = nullptr);
    ~GeocodingService() override;

    QFuture<std::optional<GeoCoordinate>> geocode(const QString &address);

    // The cache key: lower case, white space runs collapsed to one space, ends trimmed.
    static QString cacheKey(const QString &address);
    // The four digits of the last state-and-postcode pair in `address`, if any.
    static std::optional<QString> inputPostcode(const QString &address);
    // What a place's postcode is checked against: its full address, else its parts joined by spaces.
    static QString resultText(const GeocodedPlace &place);
    // The first `count` user-perceived characters of `text` (all of a shorter text).
    static QString leadingCharacters(const QString &text, int count);

private:
    std::optional<GeoCoordinate> accept(const QString &trimmed, const QString &key, const GeocoderAnswer &answer);

    Geocoder &m_geocoder;
    QHash<QString, GeoCoordinate> m_cache;
};
