#pragma once

#include "ui/design/DesignTokens.h"

#include <QString>

class QColor;
class QFont;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Small parts the dashboard's banners and cards share.
namespace DashboardParts {

// Plain text in a font and colour.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// A symbol drawn at the height of `parent`'s text, in a colour.
QLabel *symbol(const QString &name, ColorToken color, QWidget *parent);
// A borderless button in the link style: accent-coloured text, a pointing hand.
QPushButton *linkButton(const QString &text, TypeToken type, QWidget *parent);
// The round "x" that puts a notice away.
QToolButton *dismissButton(const QString &toolTip, const QString &accessibleName, QWidget *parent);

} // namespace DashboardParts
