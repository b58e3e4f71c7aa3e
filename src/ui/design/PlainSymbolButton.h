#pragma once

#include "ui/design/DesignTokens.h"

#include <QString>

class QPushButton;
class QWidget;

// A flat caption-sized button of text and a tinted symbol, as in the date popovers' "Today" and
// "Clear".
QPushButton *plainSymbolButton(const QString &text, const QString &symbol, ColorToken color, QWidget *parent);

// Gives a bordered push button room around its label (space100 more each side, space075 more in
// height than the style's own), so that a short or small-print label does not sit cramped against
// its border. Call once its text, icon and font are set.
void padBorderedButton(QPushButton *button);
