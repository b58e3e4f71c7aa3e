#pragma once

#include "ui/design/DesignTokens.h"

#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// A plain-text label in `type` (and `weight`), wrapped, in `colour` when given (else the text
// colour), following the appearance.
QLabel *styledLabel(const QString &text, TypeToken type, QWidget *parent, QFont::Weight weight = QFont::Normal,
                    std::optional<ColorToken> colour = std::nullopt);

// The caption-sized badge: `text` in `colour` on that colour at 20 % in a small rounded box, in the
// colours of the scheme it shows in (again after a change of scheme).
QLabel *captionBadge(const QString &text, ColorToken colour, QWidget *parent);
