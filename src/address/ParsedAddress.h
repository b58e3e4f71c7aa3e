#pragma once

#include <QString>

#include <optional>

// A picked completion resolved into an Australian address: the street (house number and street),
// suburb, state (as its abbreviation where recognised), postcode, the whole address on one line and
// the place's coordinates (both absent when the source's coordinate is not a valid one).
struct ParsedAddress
{
    QString streetAddress;
    QString suburb;
    QString state;
    QString postcode;
    QString fullAddress;
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool operator==(const ParsedAddress &) const = default;
};
