#pragma once

// A latitude and longitude in degrees.
struct GeoCoordinate
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoCoordinate &) const = default;
};
