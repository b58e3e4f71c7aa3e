#pragma once

#include "ui/design/DesignTokens.h"

#include <QString>

class QPushButton;
class QWidget;

// A flat caption-sized button of text and a tinted symbol, as in the date popovers' "Today" and
// "Clear".
QPushButton *plainSymbolButton(const QString &text, const QString &symbol, ColorToken color, QWidget *parent);
