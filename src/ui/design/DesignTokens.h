#pragma once

#include <QColor>

class QPalette;

// The light or dark appearance a colour is drawn in.
enum class ColorScheme {
    light,
    dark
};

// Every colour the shared components draw with. Screens take their colours from here, never from
// literals.
enum class ColorToken {
    canvasBackground, // background of whole windows and sheets
    ink,              // stroke and letters of the logo mark
    accent,
    primary,
    secondary,
    controlBackground,
    systemBlue,
    systemGreen,
    systemOrange,
    systemRed,
    systemPurple,
    white,
    black,
};

namespace DesignTokens {

// The appearance of `palette`: dark when its window colour is dark, light otherwise (also when the
// palette says nothing useful), so the tokens follow the desktop's colour scheme.
ColorScheme schemeOf(const QPalette &palette);
// The appearance of the application's current palette.
ColorScheme currentScheme();

// The colour of `token` in `scheme`. Tokens that the desktop supplies (accent, primary, secondary,
// control background, the dark canvas) come from `palette`; the rest from the fixed table.
QColor color(ColorToken token, ColorScheme scheme, const QPalette &palette);
// The colour of `token` for the application's current palette and appearance.
QColor color(ColorToken token);

// `color` with its alpha multiplied by `opacity` (0 to 1).
QColor withOpacity(QColor color, double opacity);

} // namespace DesignTokens
