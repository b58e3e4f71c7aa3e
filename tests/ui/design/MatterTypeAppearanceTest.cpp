#include "ui/design/MatterTypeAppearance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QColor named(const char *name, ColorScheme scheme = ColorScheme::light)
{
    return *MatterTypeAppearance::namedColor(QString::fromUtf8(name), scheme);
}

QColor hashed(double hueDegrees, ColorScheme scheme = ColorScheme::light)
{
    const bool dark = scheme == ColorScheme::dark;
    return QColor::fromHsvF(float(hueDegrees / 360.0), dark ? 0.36f : 0.45f, dark ? 0.585f : 0.65f);
}

} // namespace

TEST(MatterTypeAppearanceTest, KeywordTablesWithoutTemplates)
{
    struct Row
    {
        const char *type;
        const char *symbol;
        QColor color;
    };
    const Row rows[] = {
        {"Conveyancing Purchase", "house", named("teal")},
        {"Conveyancing Sale", "dollarsign.circle", named("green")},
        {"Conveyancing", "folder", hashed(225)},
        {"Estate Planning", "scroll", named("amber")},
        {"Probate", "building.columns", named("amber")},
        {"Wills and Estates", "scroll", named("purple")},
        {"POA", "scroll", named("purple")},
        {"Family Law", "figure.2", hashed(265)},
        {"family law", "figure.2", hashed(273)},
        {"Commercial Lease", "key", named("blue")},
        {"Tenant Dispute", "key", named("blue")},
        {"Refinance Mortgage", "building.2", named("rose")},
        {"Legal Advice", "text.bubble", named("gold")},
        {"Business Sale", "dollarsign.circle", named("green")},
        {"Small Business", "briefcase",
         hashed(MatterTypeAppearance::hashedHue(QStringLiteral("Small Business")) * 360)},
        {"", "folder", hashed(77)},
    };
    MatterTypeAppearance appearance;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        const QString type = QString::fromUtf8(row.type);
        EXPECT_EQ(appearance.symbolName(type), QString::fromUtf8(row.symbol));
        EXPECT_EQ(appearance.color(type), row.color);
    }
    EXPECT_EQ(appearance.color(QStringLiteral("Probate"), ColorScheme::dark), named("amber", ColorScheme::dark));
    EXPECT_EQ(appearance.color(QStringLiteral("Conveyancing"), ColorScheme::dark), hashed(225, ColorScheme::dark));
}

TEST(MatterTypeAppearanceTest, NamedColourTable)
{
    struct Row
    {
        const char *name;
        double hue, lightS, lightV, darkS, darkV;
    };
    const Row rows[] = {
        {"purple", 0.75, 0.45, 0.70, 0.36, 0.63}, {"amber", 0.08, 0.55, 0.80, 0.44, 0.72},
        {"teal", 0.55, 0.50, 0.65, 0.40, 0.585},  {"green", 0.35, 0.50, 0.60, 0.40, 0.54},
        {"blue", 0.60, 0.45, 0.70, 0.36, 0.63},   {"rose", 0.95, 0.40, 0.70, 0.32, 0.63},
        {"gold", 0.15, 0.50, 0.75, 0.40, 0.675},  {"red", 0.0, 0.50, 0.70, 0.40, 0.63},
        {"indigo", 0.70, 0.50, 0.60, 0.40, 0.54},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QColor light = named(row.name, ColorScheme::light);
        const QColor dark = named(row.name, ColorScheme::dark);
        EXPECT_NEAR(light.hsvHueF() < 0 ? 0 : light.hsvHueF(), row.hue, 1e-3);
        EXPECT_NEAR(light.hsvSaturationF(), row.lightS, 1e-3);
        EXPECT_NEAR(light.valueF(), row.lightV, 1e-3);
        EXPECT_NEAR(dark.hsvSaturationF(), row.darkS, 1e-3);
        EXPECT_NEAR(dark.valueF(), row.darkV, 1e-3);
        EXPECT_EQ(light.alpha(), 255);
    }
    EXPECT_FALSE(MatterTypeAppearance::namedColor(QStringLiteral("Purple"), ColorScheme::light));
    EXPECT_FALSE(MatterTypeAppearance::namedColor(QStringLiteral("magenta"), ColorScheme::light));
}

TEST(MatterTypeAppearanceTest, TemplateStylesWinWhenUsable)
{
    MatterTypeAppearance appearance;
    QSignalSpy changed(&appearance, &MatterTypeAppearance::stylesChanged);
    appearance.setStyles({
        {QStringLiteral("Will Kit"), QStringLiteral("doc.text"), QStringLiteral("Purple")},
        {QStringLiteral("Estate Admin"), QString(), QStringLiteral("magenta")},
        {QStringLiteral("Advice Only"), std::nullopt, std::nullopt},
    });
    EXPECT_EQ(changed.count(), 1);

    // A named icon wins even over a keyword; the colour name matches after lowercasing.
    EXPECT_EQ(appearance.symbolName(QStringLiteral("will kit")), QStringLiteral("doc.text"));
    EXPECT_EQ(appearance.color(QStringLiteral("WILL KIT")), named("purple"));
    // An empty icon and an unknown colour name fall back to the keyword tables.
    EXPECT_EQ(appearance.symbolName(QStringLiteral("Estate Admin")), QStringLiteral("building.columns"));
    EXPECT_EQ(appearance.color(QStringLiteral("Estate Admin")), named("amber"));
    EXPECT_EQ(appearance.color(QStringLiteral("Advice Only")), named("gold"));
    // Names match exactly after lowercasing: a trailing space finds no template.
    EXPECT_FALSE(appearance.styleFor(QStringLiteral("Will Kit ")));
    EXPECT_EQ(appearance.symbolName(QStringLiteral("Will Kit ")), QStringLiteral("scroll"));
}
