#pragma once

#include <QList>

class QRect;
class QWidget;

// Puts the Tab order of a screen in its reading order when its parts were made in another order
// (a sheet's footer before the step it shows, a field added after the buttons): the controls
// that take Tab focus within each part, in the part's own order, then those of the next part.
//
//   FocusOrder::chain({m_breadcrumb, m_stepView, m_cancel, m_back, m_next});
namespace FocusOrder {

// The controls within `part` (and `part` itself) that Tab can reach, in the window's present
// Tab order; a control whose focus goes to a part inside it (a focus proxy) is one stop with its
// parts, and one whose focus goes to a control elsewhere is left to that one.
QList<QWidget *> tabStops(QWidget *part);

// Chains the Tab stops of `parts`, in that order; a null part is skipped, and a part inside an
// earlier one adds only the stops the earlier ones left.
void chain(const QList<QWidget *> &parts);

// The Tab stop on screen that the window's order holds before `part` (outside it), or null: the
// place to chain controls made inside `part` after the window was (they join its order at the end).
//
//   FocusOrder::chain({FocusOrder::stopBefore(m_list), m_list});
QWidget *stopBefore(QWidget *part);

// The Tab stop on screen that Tab meets just before it enters `part`'s shown stops, as the window's
// order holds them now (the part itself may stand elsewhere in it, its stops chained where they
// read); stopBefore() when it shows none. Taken before a part draws some of its controls anew, the
// place to chain the part again after.
//
//   QWidget *before = FocusOrder::stopBeforeShown(m_rows);
//   ... rows drawn anew ...
//   FocusOrder::chain({before, m_rows});
QWidget *stopBeforeShown(QWidget *part);

// Gives the focus to the first Tab stop within `part` that is shown and enabled, unless the focus
// is already within it; false when it has none.
bool focusFirst(QWidget *part);

// The Tab stop within `part` that is shown and enabled nearest to `place` (a rectangle in `part`'s
// coordinates), the first in Tab order of those as near; null when it has none. Where the focus goes
// when the control that had it has gone, as a sheet opened from a button closes after the button gave
// way to another.
QWidget *nearestStop(QWidget *part, const QRect &place);

} // namespace FocusOrder
