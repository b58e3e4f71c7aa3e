/*
 * Pins the design system's fixed tables and the small drawings built on them: colours, spacing,
 * type sizes, banner severities, due dates, status marks and symbol icons. Pure lookups are
 * compared row by row with expected values. Drawn items are rendered to pictures and checked at
 * chosen pixels, where the position matters as much as the colour. Due dates are judged against a
 * fake clock, so the results do not depend on the day of the run. The last test replaces the
 * application palette and has to restore it afterwards.
 */
#include "FakeClock.h"
#include "RenderCheck.h"

#include "ui/design/BannerSeverity.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/StatusCircle.h"
#include "ui/design/StatusDot.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/model/DueUrgency.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include <utility>

#include <gtest/gtest.h>

namespace {

// Used both to build the due dates and as the zone they are judged in, so calendar days in the
// tables are Sydney days.
const QTimeZone kSydney("Australia/Sydney");

QDateTime sydney(QDate date, QTime time)
{
    return QDateTime(date, time, kSydney);
}

// Sets just the window and window text roles; the scheme has to be recognised as dark from a
// palette that defines no more than that.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    return palette;
}

} // namespace

TEST(DesignTokensTest, AdaptiveColoursFollowTheScheme)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, Qt::black);
    const QPalette dark = darkPalette();
    // Stops the test if a palette is taken for the wrong scheme, as the colour checks below pair
    // each palette with its scheme.
    ASSERT_EQ(DesignTokens::schemeOf(light), ColorScheme::light);
    ASSERT_EQ(DesignTokens::schemeOf(dark), ColorScheme::dark);

    EXPECT_EQ(DesignTokens::color(ColorToken::canvasBackground, ColorScheme::light, light), QColor(247, 246, 243));
    // The dark canvas is the desktop's own window colour, not a darkened off-white.
    EXPECT_EQ(DesignTokens::color(ColorToken::canvasBackground, ColorScheme::dark, dark), QColor(30, 30, 30));
    EXPECT_EQ(DesignTokens::color(ColorToken::ink, ColorScheme::light, light), QColor(43, 42, 40));
    // The dark ink has the same value as the light canvas above, 247, 246, 243, while the dark
    // canvas follows the palette's window colour.
    EXPECT_EQ(DesignTokens::color(ColorToken::ink, ColorScheme::dark, dark), QColor(247, 246, 243));
    // The red is not one fixed value; each scheme has its own shade, so callers have to pass the
    // right one.
    EXPECT_NE(DesignTokens::color(ColorToken::systemRed, ColorScheme::light, light),
              DesignTokens::color(ColorToken::systemRed, ColorScheme::dark, dark));
}

TEST(DesignTokensTest, SpacingScale)
{
    // The number in a token is a percentage of 8 pixels: space025 is 0.25 * 8 = 2, space150 is 12
    // and space400 is 32.
    const std::pair<SpaceToken, int> scale[] = {
        {SpaceToken::space0, 0},    {SpaceToken::space025, 2},  {SpaceToken::space050, 4},  {SpaceToken::space075, 6},
        {SpaceToken::space100, 8},  {SpaceToken::space150, 12}, {SpaceToken::space200, 16}, {SpaceToken::space250, 20},
        {SpaceToken::space300, 24}, {SpaceToken::space400, 32},
    };
    for (const auto &[token, pixels] : scale)
        EXPECT_EQ(DesignTokens::spacing(token), pixels);

    // One token sets the four sides alike. Two are horizontal then vertical, so 8 and 6 give 8, 6,
    // 8, 6. Four follow the order of QMargins: left, top, right, bottom.
    EXPECT_EQ(DesignTokens::margins(SpaceToken::space150), QMargins(12, 12, 12, 12));
    EXPECT_EQ(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075), QMargins(8, 6, 8, 6));
    EXPECT_EQ(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050, SpaceToken::space0, SpaceToken::space200),
              QMargins(0, 4, 0, 16));

    EXPECT_EQ(DesignTokens::radius(RadiusToken::extraSmall), 4);
    EXPECT_EQ(DesignTokens::radius(RadiusToken::small), 6);
    EXPECT_EQ(DesignTokens::radius(RadiusToken::medium), 10);
    EXPECT_EQ(DesignTokens::radius(RadiusToken::large), 16);
}

TEST(DesignTokensTest, TypeScaleFollowsTheApplicationFont)
{
    // At the 9-point default (12 pixels at 96 dots per inch) each text style lands on its pixel size.
    struct Row
    {
        TypeToken token;
        double pixelsAtDefault;
    };
    const Row rows[] = {
        {TypeToken::caption, 10.2}, {TypeToken::subheadline, 11}, {TypeToken::body, 12},
        {TypeToken::headline, 12},  {TypeToken::callout, 13},     {TypeToken::field, 14},
        {TypeToken::title3, 15},    {TypeToken::title2, 17},      {TypeToken::title1, 20},
    };
    QFont base(QStringLiteral("Sans Serif"));
    base.setPointSizeF(9);
    // Italic is set only so that the loop can tell whether a style derives from the base font or
    // builds a new one and loses its traits.
    base.setItalic(true);
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.token));
        const QFont styled = DesignTokens::font(row.token, base);
        // Points become pixels at 96 dots per inch: 9 * 96 / 72 = 12 for body text, and caption at
        // 0.85 of that is 10.2. The tolerance absorbs rounding inside QFont.
        EXPECT_NEAR(styled.pointSizeF() * 96 / 72, row.pixelsAtDefault, 0.01);
        EXPECT_TRUE(styled.italic()); // the rest of the font is kept
        EXPECT_EQ(styled.family(), base.family());
    }
    // Headline has the same size as body text, 12 pixels, and differs by its weight. An explicit
    // weight argument sets the weight, as the caption shows.
    EXPECT_EQ(DesignTokens::font(TypeToken::headline, base).weight(), QFont::DemiBold);
    EXPECT_EQ(DesignTokens::font(TypeToken::caption, base, QFont::Medium).weight(), QFont::Medium);
    // In points, not pixels: 48 from a base of 9 is a factor of about 5.33.
    EXPECT_NEAR(DesignTokens::font(TypeToken::displayLarge, base).pointSizeF(), 48, 0.01);

    // A larger desktop font makes every style larger in proportion; a font sized in pixels is
    // scaled in pixels.
    QFont large = base;
    large.setPointSizeF(11);
    // Title3 is 15 / 12 = 1.25 times the base, so 11 points become 13.75.
    EXPECT_NEAR(DesignTokens::font(TypeToken::title3, large).pointSizeF(), 11 * 1.25, 0.01);
    QFont pixels = base;
    // Once a pixel size is set, QFont reports a point size of -1, so scaling the points would give
    // nonsense. The style has to scale the pixels instead: 20 * 0.85 = 17.
    pixels.setPixelSize(20);
    EXPECT_EQ(DesignTokens::font(TypeToken::caption, pixels).pixelSize(), 17);

    // Each step of the scale is larger than the one before.
    qreal previous = 0;
    // Headline is left out on purpose of the comparison: its scale equals that of body text and
    // would fail a strictly rising check.
    for (TypeToken token : {TypeToken::caption, TypeToken::subheadline, TypeToken::body, TypeToken::callout,
                            TypeToken::field, TypeToken::title3, TypeToken::title2, TypeToken::title1,
                            TypeToken::largeTitle, TypeToken::display, TypeToken::displayLarge}) {
        EXPECT_GT(DesignTokens::typeScale(token), previous);
        previous = DesignTokens::typeScale(token);
    }
}

TEST(DesignTokensTest, BannerSeverityTable)
{
    struct Row
    {
        BannerSeverity severity;
        ColorToken color;
        const char *symbol;
    };
    const Row rows[] = {
        {BannerSeverity::info, ColorToken::systemBlue, "info.circle.fill"},
        {BannerSeverity::warning, ColorToken::systemOrange, "exclamationmark.triangle.fill"},
        {BannerSeverity::error, ColorToken::systemRed, "xmark.circle.fill"},
        {BannerSeverity::critical, ColorToken::systemPurple, "exclamationmark.octagon.fill"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(BannerSeverities::colorToken(row.severity), row.color);
        EXPECT_EQ(BannerSeverities::symbolName(row.severity), QString::fromUtf8(row.symbol));
        // A name without a picture gives a null icon, so this catches a table entry that names a
        // symbol the icon set does not have.
        EXPECT_FALSE(SymbolIcons::icon(BannerSeverities::symbolName(row.severity)).isNull());
    }
}

TEST(DesignTokensTest, DueUrgencyCountsWholeDaysInTheGivenZone)
{
    // Now: 10:00 on 4 March 2025 in Sydney.
    FakeClock clock(sydney(QDate(2025, 3, 4), QTime(10, 0)).toUTC());
    struct Row
    {
        QDateTime due;
        int soonWithinDays;
        DueUrgency expected;
        const char *what;
    };
    // The rows sit on the boundaries. What counts is the calendar day, not the hours between:
    // 00:01 today has already passed at 10:00 and is still `today`. The window is inclusive, so
    // with 7 days 11 March is `soon` and 12 March is `later`; with 0 days even tomorrow is
    // `later`. A null date counts as `today`.
    const Row rows[] = {
        {sydney(QDate(2025, 3, 3), QTime(23, 59)), 7, DueUrgency::overdue, "23:59 yesterday"},
        {sydney(QDate(2025, 3, 4), QTime(0, 1)), 7, DueUrgency::today, "00:01 today"},
        {sydney(QDate(2025, 3, 4), QTime(23, 59)), 7, DueUrgency::today, "23:59 today"},
        {sydney(QDate(2025, 3, 11), QTime(9, 0)), 7, DueUrgency::soon, "7 days ahead"},
        {sydney(QDate(2025, 3, 12), QTime(9, 0)), 7, DueUrgency::later, "8 days ahead"},
        {sydney(QDate(2025, 3, 5), QTime(9, 0)), 0, DueUrgency::later, "tomorrow with no soon window"},
        {QDateTime(), 7, DueUrgency::today, "no date"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(DueUrgencies::classify(row.due, kSydney, row.soonWithinDays, clock), row.expected);
    }

    // Now is 23:00 on 3 March in London; 23:30 on 3 March in Sydney is that same London day.
    const QDateTime lastNight = sydney(QDate(2025, 3, 3), QTime(23, 30));
    // The same instant gives two answers. By the Sydney calendar now is 4 March and the date lies
    // on the day before; by the London calendar both fall on 3 March, the due time being 12:30
    // there.
    EXPECT_EQ(DueUrgencies::classify(lastNight, kSydney, 7, clock), DueUrgency::overdue);
    EXPECT_EQ(DueUrgencies::classify(lastNight, QTimeZone("Europe/London"), 7, clock), DueUrgency::today);
}

TEST(DesignTokensTest, DueUrgencyColours)
{
    EXPECT_EQ(DueUrgencies::colorToken(DueUrgency::overdue), ColorToken::systemRed);
    EXPECT_EQ(DueUrgencies::colorToken(DueUrgency::today), ColorToken::systemOrange);
    // Soon and later take the accent and secondary tokens, so only dates that are due or past use
    // a warning colour.
    EXPECT_EQ(DueUrgencies::colorToken(DueUrgency::soon), ColorToken::accent);
    EXPECT_EQ(DueUrgencies::colorToken(DueUrgency::later), ColorToken::secondary);
}

TEST(DesignTokensTest, StatusCircleFacesAndLabels)
{
    struct Row
    {
        int completed;
        int total;
        StatusCircle::Face face;
        double progress;
        const char *label;
    };
    // Nothing completed is an outline even for 0 of 0, although completed equals total there. More
    // than the total, as in 7 of 5, counts as complete. Progress is a fraction only for the
    // partial face, 2 / 5 = 0.4; the complete face reports 0, so that value alone does not tell
    // finished from not started.
    const Row rows[] = {
        {0, 0, StatusCircle::Face::outline, 0.0, "0 of 0 fields complete"},
        {0, 5, StatusCircle::Face::outline, 0.0, "0 of 5 fields complete"},
        {2, 5, StatusCircle::Face::progress, 0.4, "2 of 5 fields complete"},
        {5, 5, StatusCircle::Face::complete, 0.0, "Complete"},
        {7, 5, StatusCircle::Face::complete, 0.0, "Complete"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(StatusCircle::faceFor(row.completed, row.total), row.face);
        EXPECT_DOUBLE_EQ(StatusCircle::progressFor(row.completed, row.total), row.progress);
        StatusCircle circle(row.completed, row.total, 20);
        EXPECT_EQ(circle.accessibleName(), QString::fromUtf8(row.label));
    }
}

TEST(DesignTokensTest, StatusIndicatorsDraw)
{
    StatusCircle done(5, 5, 32);
    const QImage doneImage = renderForCheck(done, QStringLiteral("status-circle-complete"));
    // A pixel on the middle row, a little in from the left edge, where the green fill shows. rgb()
    // leaves out alpha, so only the colour is compared.
    EXPECT_EQ(doneImage.pixelColor(4, 16).rgb(), DesignTokens::color(ColorToken::systemGreen).rgb());

    StatusCircle partial(2, 5, 32);
    const QImage partialImage = renderForCheck(partial, QStringLiteral("status-circle-partial"));
    // The arc starts at 12 o'clock and runs clockwise: the right edge is drawn, the left is not.
    EXPECT_NE(partialImage.pixelColor(31, 16), partialImage.pixelColor(0, 16));
    // Two fifths of a turn is 144 degrees: past 3 o'clock at 90 but short of 6 o'clock at 180.
    // Bottom and left therefore both lie outside the arc and look alike.
    EXPECT_EQ(partialImage.pixelColor(0, 16), partialImage.pixelColor(16, 31));

    StatusDot dot(DesignTokens::color(ColorToken::systemRed), QStringLiteral("exclamationmark.circle.fill"), 10);
    const QImage dotImage = renderForCheck(dot, QStringLiteral("status-dot"));
    // Sampled well inside the dot, away from its smoothed edge, so the colour is the plain red.
    EXPECT_EQ(dotImage.pixelColor(6, 6).rgb(), DesignTokens::color(ColorToken::systemRed).rgb());
    // With this on, the state must be recognisable without its colour, so the picture has to
    // change although colour and size stay the same.
    dot.setDifferentiateWithoutColor(true);
    const QImage symbolImage = renderForCheck(dot, QStringLiteral("status-dot-symbol"));
    EXPECT_NE(symbolImage, dotImage);
}

TEST(DesignTokensTest, EverySymbolInTheTableHasAnIcon)
{
    const char *symbols[] = {"info.circle.fill",
                             "exclamationmark.octagon.fill",
                             "checkmark",
                             "xmark",
                             "minus.circle",
                             "folder",
                             "scroll",
                             "building.columns",
                             "building.2",
                             "dollarsign.circle",
                             "text.bubble",
                             "briefcase",
                             "figure.2",
                             "key",
                             "house",
                             "lightbulb",
                             "chevron.up.circle.fill",
                             "arrow.clockwise.circle.fill",
                             "folder.badge.questionmark"};
    for (const char *symbol : symbols) {
        SCOPED_TRACE(symbol);
        const QString name = QString::fromUtf8(symbol);
        // Ends the test at an unknown name, since the pictures examined next would be empty.
        ASSERT_TRUE(SymbolIcons::isKnown(name));
        EXPECT_FALSE(SymbolIcons::icon(name).pixmap(16).isNull());
        // Tinted in a colour that is easy to find again, so the search below shows that the shape
        // was drawn and took the tint.
        const QImage tinted = SymbolIcons::tintedPixmap(name, 16, Qt::red).toImage();
        bool anyRed = false;
        for (int y = 0; y < 16 && !anyRed; ++y)
            for (int x = 0; x < 16 && !anyRed; ++x)
                anyRed = tinted.pixelColor(x, y).alpha() > 128 && tinted.pixelColor(x, y).red() > 200;
        EXPECT_TRUE(anyRed);
    }
    // An unknown name gives a null icon instead of failing, so a misspelt symbol shows up as a
    // missing picture.
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol")).isNull());
}

TEST(DesignTokensTest, ATintedSymbolIsTheSameWhetherItsShapeWasKeptOrNot)
{
    // The shape read ahead and kept is only tinted afterwards: each colour, size and pixel ratio must
    // give the picture the source itself gives, tinted.
    QPixmapCache::clear();
    // Builds the expected picture without the kept shape: the icon is drawn at its full device
    // size, 16 * 2.0 = 32 pixels a side for the last pair, and then recoloured.
    const auto drawnAfresh = [](const QString &symbol, int extent, const QColor &color, qreal ratio) {
        const int side = qRound(extent * ratio);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and the recolouring depends on the alpha already
        // there, so it must start out fully transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, SymbolIcons::icon(symbol).pixmap(QSize(side, side)));
        // SourceIn keeps the alpha of what is drawn and replaces its colour. A translucent tint
        // multiplies in, so at 160 of 255 even solid parts of the icon come out about 63 percent
        // opaque.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
        return image;
    };
    // The unknown symbol is included because both ways must then agree on an empty picture.
    for (const char *symbol : {"folder", "house", "figure.2", "no.such.symbol"}) {
        const QString name = QString::fromUtf8(symbol);
        for (const auto &[extent, ratio] : {std::pair{16, 1.0}, std::pair{20, 1.0}, std::pair{16, 2.0}}) {
            // Prepared once for both colours, so the second one shows that tinting does not alter
            // the kept shape.
            SymbolIcons::prepareShape(name, extent, ratio);
            for (const QColor &color : {QColor(Qt::red), QColor(20, 90, 200, 160)}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 x%3 in %4")
                                 .arg(name)
                                 .arg(extent)
                                 .arg(ratio)
                                 .arg(color.name(QColor::HexArgb))
                                 .toStdString());
                const QPixmap kept = SymbolIcons::tintedPixmap(name, extent, color, ratio);
                // The ratio has to be carried by the pixmap, or a 32 pixel picture would be
                // painted at twice its intended size.
                EXPECT_EQ(kept.devicePixelRatio(), ratio);
                // Pictures in different formats do not compare equal, so the kept one is converted
                // to the format of the expected one first.
                EXPECT_EQ(kept.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          drawnAfresh(name, extent, color, ratio));
            }
        }
    }
}

TEST(DesignTokensTest, SymbolIconsTakeTheTextColourOfTheAppearance)
{
    // Theme icons are drawn dark grey; on the dark appearance they must turn light like the text.
    const QPalette before = QApplication::palette();
    const auto strongestPixel = [](const QIcon &icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(16, 16), mode).toImage();
        QColor strongest(Qt::transparent);
        // The most opaque pixel lies in the body of a stroke, where the colour is the icon's own;
        // at the edges the alpha is low.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
        return strongest;
    };
    for (const auto appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QPalette palette =
            appearance == RenderAppearance::dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette();
        // Set before the icon is requested, since the icon has to take its colour from the
        // application palette in force.
        QApplication::setPalette(palette);
        for (const char *symbol : {"magnifyingglass", "info.circle"}) { // a theme icon and a bundled one
            SCOPED_TRACE(symbol);
            const QIcon icon = SymbolIcons::icon(QString::fromUtf8(symbol));
            EXPECT_EQ(strongestPixel(icon, QIcon::Normal).rgb(), palette.color(QPalette::WindowText).rgb());
            // The disabled icon follows the palette's disabled text colour, so an icon and its
            // label fade together.
            EXPECT_EQ(strongestPixel(icon, QIcon::Disabled).rgb(),
                      palette.color(QPalette::Disabled, QPalette::WindowText).rgb());
        }
    }
    // The palette belongs to the whole process; left in place, the dark one would change what
    // later tests draw.
    QApplication::setPalette(before);
}
