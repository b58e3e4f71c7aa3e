#pragma once

#include "records/AddressVerificationSource.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The six parts of a structured address, in this order.
enum class AddressFieldKey {
    unit,
    street,
    suburb,
    state,
    postcode,
    country
};

inline constexpr std::array<AddressFieldKey, 6> kAddressFieldKeys = {
    AddressFieldKey::unit,  AddressFieldKey::street,   AddressFieldKey::suburb,
    AddressFieldKey::state, AddressFieldKey::postcode, AddressFieldKey::country,
};

// One row of a suggestion list; `id` is the title, U+001F and the subtitle.
struct AddressSuggestion
{
    QString id;
    QString title;
    QString subtitle;
    bool operator==(const AddressSuggestion &) const = default;
};

// The parts resolved from a picked suggestion.
struct AddressPrefill
{
    QString unit;
    QString street;
    QString suburb;
    QString state;
    QString postcode;
    QString country;
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool operator==(const AddressPrefill &) const = default;
};

// The six texts of an address.
struct AddressParts
{
    QString unit;
    QString street;
    QString suburb;
    QString state;
    QString postcode;
    QString country;

    const QString &value(AddressFieldKey key) const;
    QString &value(AddressFieldKey key);
    bool operator==(const AddressParts &) const = default;
};

// How and when an address was confirmed.
struct AddressVerification
{
    bool verified = false;
    std::optional<AddressVerificationSource> source;
    std::optional<QDateTime> at;
    std::optional<QString> fingerprint;
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool operator==(const AddressVerification &) const = default;
};

// The twelve values a structured address field edits.
struct AddressRecord
{
    AddressParts parts;
    AddressVerification verification;
    bool operator==(const AddressRecord &) const = default;
};
