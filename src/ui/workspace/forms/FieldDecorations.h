#pragma once

#include "ui/design/DesignTokens.h"

#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// Small pieces shared by the field editor and the form around it, drawn from the design tokens.
// Each follows the palette: when the desktop switches between light and dark, the colours are
// taken again from the tokens.
namespace FieldDecorations {

// A symbol the height of `reference`'s text in one colour token.
QLabel *symbolLabel(const QString &symbol, ColorToken color, const QWidget *reference, QWidget *parent);
// A caption-sized capsule of a symbol and a word in `tint`, on the same tint faintly.
QWidget *badge(const QString &text, const QString &symbol, ColorToken tint, QWidget *parent);
// Colours the text of `label` with a token at an opacity.
void tint(QLabel *label, ColorToken color, double opacity = 1.0);
// Colours `role` of `widget` with a token at an opacity.
void tintRole(QWidget *widget, QPalette::ColorRole role, ColorToken color, double opacity = 1.0);

} // namespace FieldDecorations
