#include "records/templates/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}
} // namespace

std::optional<double> parseCLocaleDouble(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Only ASCII can be part of a C number; anything else cannot read, and the check also keeps an
    // embedded NUL or a non-ASCII space from ending the number early.
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7f)
            return std::nullopt;
    }
    // strtod skips leading white space; the whole text must be the number.
    if (std::isspace(static_cast<unsigned char>(text.front().toLatin1())))
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QString shortestDoubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t ePos = scientific.find('e');
    std::string digits = scientific.substr(0, ePos);
    if (digits.size() > 1)
        digits.erase(1, 1);                                      // the decimal point
    const int exponent = std::stoi(scientific.substr(ePos + 1)); // value = d.ddd x 10^exponent

    std::string out = std::signbit(value) ? "-" : "";
    if (exponent < -4 || std::fabs(value) > 9007199254740992.0) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const std::string magnitude = std::to_string(std::abs(exponent));
        out += (magnitude.size() < 2 ? "0" : "") + magnitude;
    } else if (exponent >= 0) {
        const std::size_t integerDigits = std::size_t(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits + std::string(integerDigits - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
        }
    } else {
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out);
}
