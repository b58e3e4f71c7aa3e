#pragma once

#include "records/InstitutionEnumerations.h"
#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// The small pieces the Institutions tab and the picker draw with. Their colours follow the
// appearance: each is looked up again when the palette changes.
namespace InstitutionWidgetParts {

// How a phase shows: its symbol, its title, the hint of a list row and its colour.
struct PhaseLook
{
    const char *symbol;
    const char *label;
    const char *hint;
    ColorToken colour;
};
PhaseLook phaseLook(InstitutionPhase phase);

// A colour of the design tokens or of an institution type, in the appearance of a palette.
struct Tint
{
    Tint(ColorToken colour) : token(colour) { }               // NOLINT: implicit, so a token reads as a tint
    Tint(InstitutionType institution) : type(institution) { } // NOLINT
    QColor resolve(const QPalette &palette) const;

    std::optional<ColorToken> token;
    std::optional<InstitutionType> type;
};

// Plain text of a type size, wrapping when asked, in `colour` when given.
QLabel *text(const QString &text, TypeToken type, QWidget *parent, std::optional<Tint> colour = std::nullopt,
             QFont::Weight weight = QFont::Normal, bool wraps = false);
// A symbol at the line height of `type`, in `colour`.
QLabel *symbol(const QString &symbol, TypeToken type, Tint colour, QWidget *parent);
// A capsule of an optional symbol and a caption in `colour` on the colour at `fillOpacity`,
// outlined at `outlineOpacity` (none: no outline).
QWidget *capsule(const QString &text, const QString &symbol, Tint colour, double fillOpacity,
                 std::optional<double> outlineOpacity, QWidget *parent);

} // namespace InstitutionWidgetParts
