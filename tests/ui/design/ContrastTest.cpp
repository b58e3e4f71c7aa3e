#include "ReferencePicture.h"

#include "ui/design/ColorSchemePreference.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/ToolbarActionButton.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

// Text meets 4.5:1 against its background and controls 3:1, in the light and the dark palette.
namespace {

double channel(double value)
{
    value /= 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double one = luminance(a) + 0.05;
    const double other = luminance(b) + 0.05;
    return std::max(one, other) / std::min(one, other);
}

// `color` drawn over `background`.
QColor over(const QColor &color, const QColor &background)
{
    const double alpha = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * alpha + background.redF() * (1 - alpha)),
                            float(color.greenF() * alpha + background.greenF() * (1 - alpha)),
                            float(color.blueF() * alpha + background.blueF() * (1 - alpha)));
}

// The colour in `image` that stands out most from `background`.
QColor strongest(const QImage &image, const QColor &background)
{
    QColor best = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (contrast(pixel, background) > contrast(best, background))
                best = pixel;
        }
    }
    return best;
}

} // namespace

TEST(ContrastTest, DarkPaletteSetsEveryRoleWithReadableText)
{
    const QPalette dark = DesignTokens::darkPalette();
    ASSERT_EQ(DesignTokens::schemeOf(dark), ColorScheme::dark);
    const QPalette light = ReferencePictures::lightPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole)
                continue;
            SCOPED_TRACE(role);
            EXPECT_TRUE(dark.isBrushSet(group, QPalette::ColorRole(role)));
        }
    }
    // The shades the style draws frames, scroll bars and indicators with are not the light ones.
    for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Button}) {
        SCOPED_TRACE(role);
        EXPECT_LT(luminance(dark.color(role)), 0.2);
        EXPECT_GE(contrast(dark.color(role), dark.color(QPalette::Window)), 1.4);
    }

    for (const QPalette &palette : {light, dark}) {
        const ColorScheme scheme = DesignTokens::schemeOf(palette);
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        for (QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
            const QColor ground = palette.color(QPalette::Active, background);
            EXPECT_GE(contrast(palette.color(QPalette::Active, QPalette::WindowText), ground), 4.5);
            EXPECT_GE(contrast(over(DesignTokens::color(ColorToken::secondary, scheme, palette), ground), ground), 4.5);
        }
        if (scheme == ColorScheme::dark) {
            for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                EXPECT_GE(contrast(palette.color(QPalette::Disabled, text), palette.color(QPalette::Window)), 3.0);
        }
    }
}

TEST(ContrastTest, DisabledToolbarButtonStaysReadable)
{
    for (const QPalette &palette : {ReferencePictures::lightPalette(), DesignTokens::darkPalette()}) {
        SCOPED_TRACE(DesignTokens::schemeOf(palette) == ColorScheme::dark ? "dark" : "light");
        ToolbarActionButton button(QStringLiteral("Export"));
        button.setPalette(palette);
        button.setAutoFillBackground(true);
        button.setEnabled(false);
        button.resize(button.sizeHint());
        const QColor ground = palette.color(QPalette::Window);
        EXPECT_GE(contrast(strongest(button.grab().toImage(), ground), ground), 3.0);
    }
}

TEST(ContrastTest, ApplicationFollowsTheDesktopColourScheme)
{
    const struct
    {
        const char *settingNamespace;
        const char *key;
        QVariant value;
        std::optional<ColorScheme> scheme;
    } rows[] = {
        {"org.freedesktop.appearance", "color-scheme", 1u, ColorScheme::dark},
        {"org.freedesktop.appearance", "color-scheme", 2u, ColorScheme::light},
        {"org.freedesktop.appearance", "color-scheme", 0u, ColorScheme::light},
        {"org.freedesktop.appearance", "color-scheme", 7u, std::nullopt},
        {"org.freedesktop.appearance", "accent-color", 1u, std::nullopt},
        {"org.gnome.desktop.interface", "color-scheme", 1u, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ColorSchemePreference::schemeFromSetting(QString::fromLatin1(row.settingNamespace),
                                                           QString::fromLatin1(row.key), row.value),
                  row.scheme);
    }

    const QPalette before = QApplication::palette();
    ColorSchemePreference preference;
    QSignalSpy changes(&preference, &ColorSchemePreference::schemeChanged);
    preference.applyToApplication(ReferencePictures::lightPalette());
    EXPECT_EQ(DesignTokens::currentScheme(), ColorScheme::light);
    preference.setScheme(ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), DesignTokens::darkPalette().color(QPalette::Window));
    EXPECT_EQ(DesignTokens::currentScheme(), ColorScheme::dark);
    preference.setScheme(ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              ReferencePictures::lightPalette().color(QPalette::Window));
    EXPECT_EQ(changes.count(), 2);
    QApplication::setPalette(before);
}
