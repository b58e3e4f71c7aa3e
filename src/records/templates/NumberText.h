#pragma once

#include <QString>

#include <optional>

// Reads a whole text as a floating-point number the way the C library does in the C locale: an
// optional sign, digits with an optional decimal point and exponent, or the forms inf, infinity,
// nan and hexadecimal floating point. Nothing may stand before or after the number, not even white
// space. Gives none when the text does not read.
std::optional<double> parseCLocaleDouble(const QString &text);

// The shortest decimal text that reads back to the same value, always with a fractional part or an
// exponent: 5 gives "5.0", 0.5 "0.5", 1e16 "1e+16", 0.00001 "1e-05". Values above 2^53 in
// magnitude and below 0.0001 are written with an exponent of at least two digits.
QString shortestDoubleText(double value);
