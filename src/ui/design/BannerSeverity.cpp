#include "ui/design/BannerSeverity.h"

#include <array>

namespace {

struct SeverityStyle
{
    BannerSeverity severity;
    ColorToken color;
    const char16_t *symbol;
};

constexpr std::array kSeverities{
    SeverityStyle{BannerSeverity::info, ColorToken::systemBlue, u"info.circle.fill"},
    SeverityStyle{BannerSeverity::warning, ColorToken::systemOrange, u"exclamationmark.triangle.fill"},
    SeverityStyle{BannerSeverity::error, ColorToken::systemRed, u"xmark.circle.fill"},
    SeverityStyle{BannerSeverity::critical, ColorToken::systemPurple, u"exclamationmark.octagon.fill"},
};

const SeverityStyle &styleOf(BannerSeverity severity)
{
    return kSeverities[std::size_t(severity)];
}

} // namespace

namespace BannerSeverities {

ColorToken colorToken(BannerSeverity severity)
{
    return styleOf(severity).color;
}

QString symbolName(BannerSeverity severity)
{
    return QString::fromUtf16(styleOf(severity).symbol);
}

} // namespace BannerSeverities
