#pragma once

#include "address/GeoCoordinate.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

// What a completion source gives for one place: the parts of its address, its whole address as
// lines when it has one, the city it lies in, and its coordinate (as the source gives it, possibly
// out of range).
struct ResolvedPlace
{
    struct CityRepresentations
    {
        std::optional<QString> cityName;
        std::optional<QString> cityWithContext; // "Parramatta, NSW"
        bool operator==(const CityRepresentations &) const = default;
    };

    std::optional<QString> subThoroughfare; // house number
    std::optional<QString> thoroughfare;    // street
    std::optional<QString> locality;
    std::optional<QString> administrativeArea;
    std::optional<QString> postalCode;
    std::optional<QString> fullAddress; // lines separated by line feeds
    std::optional<CityRepresentations> cityRepresentations;
    std::optional<GeoCoordinate> coordinate;
    bool operator==(const ResolvedPlace &) const = default;
};

// One suggestion for the text typed so far: two lines to show and the source's handle on the
// place, which resolving hands back.
struct AddressCompletion
{
    QString title;
    QString subtitle;
    std::shared_ptr<const ResolvedPlace> handle;
    bool operator==(const AddressCompletion &) const = default;
};

// Why a completion source gave no answer. Codes follow the source's own numbering;
// kPlaceNotFound means the text names no known place and is not worth telling anyone.
struct AddressCompletionError
{
    static constexpr int kUnknown = 1;
    static constexpr int kServerFailure = 2;
    static constexpr int kPlaceNotFound = 4;

    int code = kUnknown;
    QString description;
    bool operator==(const AddressCompletionError &) const = default;
};

using AddressCompletionAnswer = tl::expected<QList<AddressCompletion>, AddressCompletionError>;
// The places a completion stands for, best first; empty when it stands for none.
using AddressResolveAnswer = tl::expected<QList<ResolvedPlace>, AddressCompletionError>;

// Turns typed text into Australian address completions and a completion into its places.
// Implementations answer on the caller's thread and never throw.
class AddressCompletionProvider
{
public:
    virtual ~AddressCompletionProvider() = default;
    virtual QFuture<AddressCompletionAnswer> complete(const QString &query) = 0;
    virtual QFuture<AddressResolveAnswer> resolve(const AddressCompletion &completion) = 0;
};
