#pragma once

#include <QList>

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

// Gives the focus to the first Tab stop within `part` that is shown and enabled, unless the focus
// is already within it; false when it has none.
bool focusFirst(QWidget *part);

} // namespace FocusOrder
