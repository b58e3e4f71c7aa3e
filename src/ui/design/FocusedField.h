#pragma once

#include <QString>

class QWidget;

// The named control that has the keyboard's focus on a page about to be drawn anew (a text field
// with its cursor, or a button), so that the control drawn in its place takes it back: a save or a
// change elsewhere redraws the cards while the user may be typing in one of them, or may have
// changed a date in a popup opened from one of their buttons (the window keeps its focus for when
// the popup closes). Where no control of that name is drawn again (a step's button that gave way to
// the next step's), the one at its place in the page's Tab order takes the focus, the last where
// the page has fewer.
struct FocusedField
{
    QString name;
    int cursor = -1;
    // Its place among the page's shown and enabled Tab stops; -1 when the focus was not on the page.
    qsizetype stop = -1;

    static FocusedField on(const QWidget *page);
    void restoreOn(const QWidget *page) const;
};
