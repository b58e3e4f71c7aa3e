#pragma once

#include "address/GeoCoordinate.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// One place a geocoder found for an address: its coordinate, its whole address as one line when
// the geocoder gives one, and the parts of its address.
struct GeocodedPlace
{
    GeoCoordinate coordinate;
    std::optional<QString> fullAddress;
    std::optional<QString> subThoroughfare; // house number
    std::optional<QString> thoroughfare;    // street
    std::optional<QString> locality;
    std::optional<QString> administrativeArea;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    bool operator==(const GeocodedPlace &) const = default;
};

// Why a geocoder gave no answer: no request could be made for the text, or the request failed.
struct GeocoderError
{
    enum class Kind {
        requestUnavailable,
        failed
    };
    Kind kind = Kind::failed;
    QString description;
};

// The places found for an address, best first; an empty list when nothing was found.
using GeocoderAnswer = tl::expected<QList<GeocodedPlace>, GeocoderError>;

// Turns one address text into the places it may name. Implementations answer on the thread of the
// caller's event loop and never throw.
class Geocoder
{
public:
    virtual ~Geocoder() = default;
    virtual QFuture<GeocoderAnswer> search(const QString &address) = 0;
};
