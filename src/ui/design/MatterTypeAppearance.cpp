/*
 * Answers which symbol and colour stand for a matter type by trying sources in turn. symbolName()
 * and color() first look for a style given through setStyles(), then fall back to the static
 * defaults, which know nothing of styles. The defaults scan keyword tables in order; a type
 * without a match gets a fixed symbol, or a colour whose hue is computed from its text. Colours
 * are held as HSV fractions, with separate saturation and brightness for light and dark.
 */
#include "ui/design/MatterTypeAppearance.h"

#include <array>
#include <cstdint>

namespace {

struct NamedColor
{
    const char16_t *name;
    double hue;
    double lightSaturation, lightBrightness;
    double darkSaturation, darkBrightness;
};

// Names must be lower case, as color() lowers a style's name before the lookup. Every value in
// kColorRows must appear here, because defaultColor() dereferences the result unchecked.
constexpr std::array kNamedColors{
    NamedColor{u"purple", 0.75, 0.45, 0.70, 0.36, 0.63}, NamedColor{u"amber", 0.08, 0.55, 0.80, 0.44, 0.72},
    NamedColor{u"teal", 0.55, 0.50, 0.65, 0.40, 0.585},  NamedColor{u"green", 0.35, 0.50, 0.60, 0.40, 0.54},
    NamedColor{u"blue", 0.60, 0.45, 0.70, 0.36, 0.63},   NamedColor{u"rose", 0.95, 0.40, 0.70, 0.32, 0.63},
    NamedColor{u"gold", 0.15, 0.50, 0.75, 0.40, 0.675},  NamedColor{u"red", 0.0, 0.50, 0.70, 0.40, 0.63},
    NamedColor{u"indigo", 0.70, 0.50, 0.60, 0.40, 0.54},
};

// Keywords must be lower case, since they are sought in lowercased text.
struct KeywordRow
{
    std::array<const char16_t *, 3> keywords; // unused slots are null
    const char16_t *value;
};

// Tried in order; the first row with a keyword inside the lowercased type wins.
constexpr std::array kSymbolRows{
    KeywordRow{{u"will", u"poa", u"estate planning"}, u"scroll"},
    KeywordRow{{u"estate", u"probate", nullptr}, u"building.columns"},
    KeywordRow{{u"purchase", nullptr, nullptr}, u"house"},
    KeywordRow{{u"sale", nullptr, nullptr}, u"dollarsign.circle"},
    KeywordRow{{u"lease", u"tenant", nullptr}, u"key"},
    KeywordRow{{u"mortgage", nullptr, nullptr}, u"building.2"},
    KeywordRow{{u"advice", nullptr, nullptr}, u"text.bubble"},
    KeywordRow{{u"family", u"divorce", nullptr}, u"figure.2"},
    KeywordRow{{u"commercial", u"business", nullptr}, u"briefcase"},
};

// The symbol of a type no row matches.
constexpr const char16_t *kFallbackSymbol = u"folder";

// Differs from the symbol table: "Estate Planning" gets the scroll symbol there but amber here,
// through "estate". "Family" has a symbol row but no colour row, so its hue is hashed.
constexpr std::array kColorRows{
    KeywordRow{{u"will", u"poa", nullptr}, u"purple"},    KeywordRow{{u"estate", u"probate", nullptr}, u"amber"},
    KeywordRow{{u"purchase", nullptr, nullptr}, u"teal"}, KeywordRow{{u"sale", nullptr, nullptr}, u"green"},
    KeywordRow{{u"lease", u"tenant", nullptr}, u"blue"},  KeywordRow{{u"mortgage", nullptr, nullptr}, u"rose"},
    KeywordRow{{u"advice", nullptr, nullptr}, u"gold"},
};

// Row order decides, not the order of words: "Sale and Purchase" gives the purchase row. Keywords
// match inside words too, so "Goodwill" counts as "will". Returns null when nothing matches.
template <std::size_t N>
const char16_t *firstMatch(const std::array<KeywordRow, N> &rows, const QString &matterType)
{
    const QString lowered = matterType.toLower();
    for (const KeywordRow &row : rows) {
        for (const char16_t *keyword : row.keywords) {
            if (keyword && lowered.contains(QStringView(keyword)))
                return row.value;
        }
    }
    return nullptr;
}

} // namespace

MatterTypeAppearance::MatterTypeAppearance(QObject *parent) : QObject(parent) { }

void MatterTypeAppearance::setStyles(const QList<MatterTypeStyle> &styles)
{
    // Stored before the signal, so slots that ask again get the new styles.
    m_styles = styles;
    emit stylesChanged();
}

std::optional<MatterTypeStyle> MatterTypeAppearance::styleFor(const QString &matterType) const
{
    const QString lowered = matterType.toLower();
    for (const MatterTypeStyle &style : m_styles) {
        // Whole names are compared, so a style named "Will" does not cover "Will and POA".
        if (style.name.toLower() == lowered)
            return style;
    }
    return std::nullopt;
}

QString MatterTypeAppearance::symbolName(const QString &matterType) const
{
    const auto style = styleFor(matterType);
    if (style && style->icon && !style->icon->isEmpty())
        return *style->icon;
    return defaultSymbolName(matterType);
}

QColor MatterTypeAppearance::color(const QString &matterType, ColorScheme scheme) const
{
    const auto style = styleFor(matterType);
    if (style && style->accentColor) {
        // A colour name missing from the table falls through to the default.
        if (const auto named = namedColor(style->accentColor->toLower(), scheme))
            return *named;
    }
    return defaultColor(matterType, scheme);
}

std::optional<QColor> MatterTypeAppearance::namedColor(const QString &name, ColorScheme scheme)
{
    for (const NamedColor &entry : kNamedColors) {
        if (name == QStringView(entry.name)) {
            const bool dark = scheme == ColorScheme::dark;
            // Light teal, for example, is hue 0.55, saturation 0.50 and brightness 0.65; dark teal
            // keeps the hue and uses 0.40 and 0.585.
            return QColor::fromHsvF(float(entry.hue), float(dark ? entry.darkSaturation : entry.lightSaturation),
                                    float(dark ? entry.darkBrightness : entry.lightBrightness));
        }
    }
    return std::nullopt;
}

QString MatterTypeAppearance::defaultSymbolName(const QString &matterType)
{
    const char16_t *symbol = firstMatch(kSymbolRows, matterType);
    return QString::fromUtf16(symbol ? symbol : kFallbackSymbol);
}

QStringList MatterTypeAppearance::defaultSymbolNames()
{
    QStringList symbols;
    for (const KeywordRow &row : kSymbolRows)
        symbols.append(QString::fromUtf16(row.value));
    // The fallback has no table row and is added by hand, which makes ten symbols.
    symbols.append(QString::fromUtf16(kFallbackSymbol));
    return symbols;
}

QColor MatterTypeAppearance::defaultColor(const QString &matterType, ColorScheme scheme)
{
    if (const char16_t *name = firstMatch(kColorRows, matterType))
        return *namedColor(QString::fromUtf16(name), scheme);
    const bool dark = scheme == ColorScheme::dark;
    // Only the hue varies between hashed types.
    return QColor::fromHsvF(float(hashedHue(matterType)), dark ? 0.36f : 0.45f, dark ? 0.585f : 0.65f);
}

double MatterTypeAppearance::hashedHue(const QString &text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        // The unsigned cast matters for non-ASCII text: a signed char would be sign-extended and
        // give another hue on some platforms.
        hash ^= std::uint64_t(static_cast<unsigned char>(byte));
        hash *= 1099511628211ULL;
    }
    // The remainder runs from 0 to 359, so the result stays below 1; a remainder of 90 gives 0.25.
    // Case counts here, unlike in the tables.
    return double(hash % 360) / 360.0;
}
