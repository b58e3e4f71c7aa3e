#pragma once

#include <QString>

class QWidget;

// The named control that has the keyboard's focus on a page about to be drawn anew (a text field
// with its cursor, or a button), so that the control drawn in its place takes it back: a save or a
// change elsewhere redraws the cards while the user may be typing in one of them, or may have
// changed a date in a popup opened from one of their buttons (the window keeps its focus for when
// the popup closes).
struct FocusedField
{
    QString name;
    int cursor = -1;

    static FocusedField on(const QWidget *page);
    void restoreOn(const QWidget *page) const;
};
