#pragma once

#include "ui/design/DesignTokens.h"

#include <QString>

// How serious a banner's message is, least to most serious.
enum class BannerSeverity {
    info,
    warning,
    error,
    critical
};

namespace BannerSeverities {
ColorToken colorToken(BannerSeverity severity);
QString symbolName(BannerSeverity severity);
} // namespace BannerSeverities
