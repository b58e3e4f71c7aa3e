/*
 * Measures contrast ratios of palettes, design colours and drawn widgets in light and dark. The
 * helpers turn a colour into relative luminance, compare two luminances, flatten translucent
 * colours onto their ground and find the most contrasting pixel of a picture. Some tests compare
 * colours directly; others draw widgets, or read stored reference pictures, and measure the
 * pixels. Another test checks that a change of colour scheme reaches the application palette. That
 * palette is shared by the whole process, so tests which replace it save it first and put it back.
 */
#include "ReferencePicture.h"

#include "ui/design/ColorSchemePreference.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"
#include "ui/design/ToolbarActionButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Text meets 4.5:1 against its background and controls 3:1, in the light and the dark palette.
namespace {

// Turns one sRGB channel, 0 to 255, into linear light from 0 to 1. Very dark values take the
// straight segment: 10 / 255 is about 0.0392 and is divided by 12.92, while 11 / 255, about
// 0.0431, already takes the power curve.
double channel(double value)
{
    value /= 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Relative luminance as WCAG defines it. The weights add up to 1, so black gives 0 and white gives
// 1; green counts most because the eye is most sensitive to it.
double luminance(const QColor &color)
{
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    // The added 0.05 keeps the divisor above zero for black and fixes the range: equal colours
    // give 1, black and white give 1.05 / 0.05 = 21. Dividing the larger by the smaller makes the
    // order of the arguments irrelevant.
    const double one = luminance(a) + 0.05;
    const double other = luminance(b) + 0.05;
    return std::max(one, other) / std::min(one, other);
}

// `color` drawn over `background`.
QColor over(const QColor &color, const QColor &background)
{
    // Plain source-over mixing: at an alpha of 0.2 the result is one fifth `color` and four fifths
    // `background`. The background's own alpha is ignored, so it has to be opaque, and the result
    // is opaque as well.
    const double alpha = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * alpha + background.redF() * (1 - alpha)),
                            float(color.greenF() * alpha + background.greenF() * (1 - alpha)),
                            float(color.blueF() * alpha + background.blueF() * (1 - alpha)));
}

// The colour in `image` that stands out most from `background`.
QColor strongest(const QImage &image, const QColor &background)
{
    // Starting from the background, whose contrast with itself is 1, makes a picture with nothing
    // drawn on it come back as 1 and miss the thresholds used here.
    QColor best = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed glyph edges are mixtures of text and ground, so the pixel furthest from the
            // ground comes closest to the real text colour; an average would understate it.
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
    // The token lookups below depend on the scheme read from the palette, so a wrong answer here
    // ends the test.
    ASSERT_EQ(DesignTokens::schemeOf(dark), ColorScheme::dark);
    const QPalette light = ReferencePictures::lightPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole lies inside the numeric range of roles but stands for no colour.
            if (role == QPalette::NoRole)
                continue;
            SCOPED_TRACE(role);
            // Asks whether the palette sets the brush itself. A role left out would still return
            // some colour, so comparing colours would not show the gap.
            EXPECT_TRUE(dark.isBrushSet(group, QPalette::ColorRole(role)));
        }
    }
    // The shades the style draws frames, scroll bars and indicators with are not the light ones.
    for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Button}) {
        SCOPED_TRACE(role);
        // The two bounds work together: luminance below 0.2 keeps the shade dark, and a ratio of
        // at least 1.4 to the window keeps frames and indicators visible on it.
        EXPECT_LT(luminance(dark.color(role)), 0.2);
        EXPECT_GE(contrast(dark.color(role), dark.color(QPalette::Window)), 1.4);
    }

    for (const QPalette &palette : {light, dark}) {
        const ColorScheme scheme = DesignTokens::schemeOf(palette);
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        for (QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
            const QColor ground = palette.color(QPalette::Active, background);
            EXPECT_GE(contrast(palette.color(QPalette::Active, QPalette::WindowText), ground), 4.5);
            // The secondary colour is flattened onto the ground before measuring, because
            // luminance() ignores alpha and would judge a translucent colour as if it were solid.
            EXPECT_GE(contrast(over(DesignTokens::color(ColorToken::secondary, scheme, palette), ground), ground), 4.5);
        }
        // Words in the accent colour, on the window, on a card and on a tint of the accent (a chip, a
        // chosen row); the accent itself stays the fill it was.
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        // The accent at 20 percent over the card colour, giving an opaque ground that can be
        // measured.
        const QColor tint =
            over(DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent, scheme, palette), 0.2), base);
        for (const QColor &ground : {palette.color(QPalette::Active, QPalette::Window), base, tint})
            EXPECT_GE(contrast(DesignTokens::color(ColorToken::accentText, scheme, palette), ground), 4.5);
        // Readable words come from the separate accentText token, so the accent must still equal
        // the palette's highlight exactly.
        EXPECT_EQ(DesignTokens::color(ColorToken::accent, scheme, palette), palette.color(QPalette::Highlight));
        // Muted colours of their own (the institution types') as words on the same grounds.
        for (const QColor &muted : {QColor(0x67, 0x7e, 0xa1), QColor(0x84, 0x67, 0xa1), QColor(0x5e, 0x53, 0x8a)}) {
            // Adjusted once per palette, and that one result has to be readable on the window, on
            // the card and on a 20 percent tint of the muted colour itself.
            const QColor words = DesignTokens::readableText(muted, palette);
            for (const QColor &ground : {palette.color(QPalette::Active, QPalette::Window), base,
                                         over(DesignTokens::withOpacity(muted, 0.2), base)})
                EXPECT_GE(contrast(words, ground), 4.5) << muted.name().toStdString();
        }
        // Disabled text is checked here for the dark palette only, at the 3:1 level instead of the
        // 4.5:1 for active text.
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
        // Without a filled background the grabbed picture would not reliably contain the ground
        // that the text is measured against.
        button.setAutoFillBackground(true);
        button.setEnabled(false);
        // The button is in no layout and is not shown, so it needs a size of its own before it is
        // grabbed.
        button.resize(button.sizeHint());
        const QColor ground = palette.color(QPalette::Window);
        EXPECT_GE(contrast(strongest(button.grab().toImage(), ground), ground), 3.0);
    }
}

TEST(ContrastTest, ApplicationFollowsTheDesktopColourScheme)
{
    // Settings as a desktop reports them, with the scheme each should give. For the freedesktop
    // key 1 means dark and 2 light, and 0, no preference, counts as light. An unknown value such
    // as 7, another key or another namespace gives no scheme at all.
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
    // Hands over the light palette that returning to the light scheme has to bring back further
    // down.
    preference.applyToApplication(ReferencePictures::lightPalette());
    EXPECT_EQ(DesignTokens::currentScheme(), ColorScheme::light);
    preference.setScheme(ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), DesignTokens::darkPalette().color(QPalette::Window));
    EXPECT_EQ(DesignTokens::currentScheme(), ColorScheme::dark);
    preference.setScheme(ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              ReferencePictures::lightPalette().color(QPalette::Window));
    // One signal for the switch to dark and one for the switch back; applying the first palette
    // does not count.
    EXPECT_EQ(changes.count(), 2);

    // A window already open follows a change of scheme.
    QWidget window;
    // The window has no palette of its own, so it inherits the application's and shows whether the
    // change reaches widgets that already exist.
    window.show();
    preference.holdScheme(ColorScheme::dark);
    EXPECT_EQ(window.palette().color(QPalette::Window), DesignTokens::darkPalette().color(QPalette::Window));
    EXPECT_EQ(DesignTokens::schemeOf(window.palette()), ColorScheme::dark);
    QApplication::setPalette(before);
}

namespace {

// What one part of the text sample must reach against the window behind it.
struct TextSamplePart
{
    // Doubles as the widget's object name, which is how the measuring loop finds the part in the
    // sample.
    const char *name;
    double minimum;
};

// Body text, secondary text and disabled controls as the shared styles draw them, made in
// `palette` (the secondary style reads the palette when it is applied).
std::unique_ptr<QWidget> textSample(const QPalette &palette)
{
    auto panel = std::make_unique<QWidget>();
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(panel.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // Adding to the layout makes the panel the parent and so the owner of the part. Returning the
    // part lets the caller disable it in the same statement.
    auto add = [&](QWidget *part, const char *name) {
        part->setObjectName(QLatin1String(name));
        column->addWidget(part, 0, Qt::AlignLeft);
        return part;
    };
    add(new QLabel(QStringLiteral("Body text: the settlement date is 14 March")), "body");
    auto *secondary = new QLabel(QStringLiteral("Secondary text: last saved a minute ago"));
    // The label has no parent yet and so would not carry the panel's palette; it must be set
    // before the secondary style reads it.
    secondary->setPalette(palette);
    TextStyles::makeSecondarySubheadline(secondary);
    add(secondary, "secondary");
    add(new QLabel(QStringLiteral("Disabled text")), "disabledText")->setEnabled(false);
    add(new QPushButton(QStringLiteral("Disabled button")), "disabledButton")->setEnabled(false);
    add(new QCheckBox(QStringLiteral("Disabled choice")), "disabledChoice")->setEnabled(false);
    add(new ToolbarActionButton(QStringLiteral("Export")), "disabledToolbarButton")->setEnabled(false);
    // Gives the panel its final size before it is drawn, which fixes the positions the measurement
    // relies on.
    panel->adjustSize();
    return panel;
}

} // namespace

// Measured on the committed reference pictures of the sample, in the application's light palette
// (over the style's own, as on a desktop that sets none) and its dark one: body and secondary text
// reach 4.5:1 against the window, disabled controls 3:1.
TEST(ContrastTest, TextOnTheReferencePicturesIsReadable)
{
    const TextSamplePart parts[] = {{"body", 4.5},           {"secondary", 4.5},      {"disabledText", 3.0},
                                    {"disabledButton", 3.0}, {"disabledChoice", 3.0}, {"disabledToolbarButton", 3.0}};
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("text-contrast-dark") : QStringLiteral("text-contrast-light");
        SCOPED_TRACE(name.toStdString());
        const QPalette palette =
            dark ? DesignTokens::darkPalette() : DesignTokens::lightPalette(QApplication::style()->standardPalette());
        // Set before the sample is built, so that parts and style work from the palette under test
        // and not the one left by the previous round.
        QApplication::setPalette(palette);
        const std::unique_ptr<QWidget> sample = textSample(palette);
        sample->show();
        // Ties the stored picture to what is drawn now. The positions of the live widgets are used
        // below to cut parts out of that picture, which is only meaningful while both have the
        // same layout.
        EXPECT_TRUE(ReferencePictures::matchesReference(sample->grab().toImage(), name));

        const QImage reference(ReferencePictures::referenceFolder(__FILE__) + QLatin1Char('/') + name
                               + QStringLiteral(".png"));
        ASSERT_FALSE(reference.isNull());
        const QColor ground = palette.color(QPalette::Window);
        for (const TextSamplePart &part : parts) {
            SCOPED_TRACE(part.name);
            const QWidget *widget = sample->findChild<QWidget *>(QLatin1String(part.name));
            ASSERT_NE(widget, nullptr);
            // The widget's rectangle in the sample's coordinates, which are also the picture's,
            // since the whole sample was grabbed from its top left corner.
            const QRect area(widget->mapTo(sample.get(), QPoint(0, 0)), widget->size());
            // QImage::copy fills whatever lies outside the picture with transparent black, which
            // would count as strong contrast on a light window and let a missing part pass.
            ASSERT_TRUE(reference.rect().contains(area));
            EXPECT_GE(contrast(strongest(reference.copy(area), ground), ground), part.minimum);
        }
        sample->hide();
    }
    QApplication::setPalette(before);
}
