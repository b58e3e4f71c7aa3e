#include "ui/design/DesignTokens.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct FixedColor
{
    ColorToken token;
    QRgb light;
    QRgb dark;
};

// The fixed half of the token table: the warm canvas and ink, and the named system colours in
// their light and dark variants.
constexpr std::array kFixed{
    FixedColor{ColorToken::canvasBackground, qRgb(247, 246, 243), 0 /* the desktop's window colour */},
    FixedColor{ColorToken::ink, qRgb(43, 42, 40), qRgb(247, 246, 243)},
    FixedColor{ColorToken::systemBlue, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    FixedColor{ColorToken::systemGreen, qRgb(40, 205, 65), qRgb(50, 215, 75)},
    FixedColor{ColorToken::systemOrange, qRgb(255, 149, 0), qRgb(255, 159, 10)},
    FixedColor{ColorToken::systemRed, qRgb(255, 59, 48), qRgb(255, 69, 58)},
    FixedColor{ColorToken::systemPurple, qRgb(175, 82, 222), qRgb(191, 90, 242)},
    FixedColor{ColorToken::white, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    FixedColor{ColorToken::black, qRgb(0, 0, 0), qRgb(0, 0, 0)},
};

} // namespace

namespace DesignTokens {

ColorScheme schemeOf(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return window.lightnessF() < text.lightnessF() ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme currentScheme()
{
    return schemeOf(QGuiApplication::palette());
}

QColor color(ColorToken token, ColorScheme scheme, const QPalette &palette)
{
    switch (token) {
    case ColorToken::canvasBackground:
        if (scheme == ColorScheme::dark)
            return palette.color(QPalette::Window);
        break;
    case ColorToken::accent:
        return palette.color(QPalette::Highlight);
    case ColorToken::primary:
        return palette.color(QPalette::WindowText);
    case ColorToken::secondary:
        return withOpacity(palette.color(QPalette::WindowText), scheme == ColorScheme::dark ? 0.55 : 0.5);
    case ColorToken::controlBackground:
        return palette.color(QPalette::Base);
    default:
        break;
    }
    for (const FixedColor &fixed : kFixed) {
        if (fixed.token == token)
            return QColor::fromRgb(scheme == ColorScheme::dark ? fixed.dark : fixed.light);
    }
    return QColor();
}

QColor color(ColorToken token)
{
    const QPalette palette = QGuiApplication::palette();
    return color(token, schemeOf(palette), palette);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace DesignTokens
