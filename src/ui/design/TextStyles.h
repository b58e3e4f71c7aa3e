#pragma once

#include "ui/design/DesignTokens.h"

class QColor;
class QString;
class QLabel;
class QWidget;

// Text styles shared by several components.
namespace TextStyles {

// The subheadline style in the secondary colour: a little smaller than body text, for the line
// under a title.
void makeSecondarySubheadline(QLabel *label);

// Draws `widget`'s text in `color`, also where it sits on a button (whose children take the button
// text role, not the window text role).
void setForeground(QWidget *widget, const QColor &color);
// Draws `widget`'s text in the colour `token` has in the widget's appearance (at `opacity`), now and
// again whenever the appearance changes.
void followForeground(QWidget *widget, ColorToken token, double opacity = 1.0);

// `text` for a button or menu item that shows it as written: a button takes "&" as the mark of its
// shortcut letter, so "Olivia & Daniel" would lose its ampersand and underline the space.
QString asWritten(const QString &text);

// A label showing `text` as plain text (never read as rich text).
QLabel *plainLabel(const QString &text, QWidget *parent);

} // namespace TextStyles
