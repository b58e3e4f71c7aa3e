#pragma once

#include <QString>

class QWidget;

// The named text field (a line or a multi-line editor) that has the focus on a page about to be
// drawn anew, with its cursor, so that the field drawn in its place takes both back: a save or a
// change elsewhere redraws the cards while the user may be typing in one of them.
struct FocusedField
{
    QString name;
    int cursor = -1;

    static FocusedField on(const QWidget *page);
    void restoreOn(const QWidget *page) const;
};
