#pragma once

#include "ui/design/DesignTokens.h"

#include <QFont>
#include <QIcon>

class MattersPaneModel;
class QWidget;
struct ScreenContext;

// The Matters pane's list sections, each a column of its caption, its rows and its buttons: the
// default matter folders, the starter files and the practitioners' colour labels. Resets ask first;
// through automation ("prefs.matters.reset_folders", "prefs.matters.reset_starter_files") they reset
// at once.
namespace MattersListSections {

QWidget *folders(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent);
QWidget *starterFiles(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent);
QWidget *colourLabels(MattersPaneModel &model, const ScreenContext &screen, QWidget *parent);

// A colour label's swatch: a dot of its colour, or an empty ring for none.
QIcon labelSwatch(int labelNumber, int extent, qreal devicePixelRatio);

} // namespace MattersListSections
