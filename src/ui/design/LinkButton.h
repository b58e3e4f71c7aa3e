#pragma once

#include "ui/design/DesignTokens.h"

#include <QString>

class QPushButton;
class QWidget;

// A borderless button in the link style: accent-coloured text in `type` (following the appearance),
// a pointing hand, never the default button of its window.
QPushButton *linkButton(const QString &text, TypeToken type, QWidget *parent);
