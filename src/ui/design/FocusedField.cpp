#include "ui/design/FocusedField.h"

#include "ui/design/FocusOrder.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The page's Tab stops that are shown (or will be, once the page is) and enabled.
QList<QWidget *> shownStops(const QWidget *page)
{
    QList<QWidget *> stops = FocusOrder::tabStops(const_cast<QWidget *>(page));
    stops.removeIf([page](const QWidget *stop) { return !stop->isVisibleTo(page) || !stop->isEnabled(); });
    return stops;
}

} // namespace

FocusedField FocusedField::on(const QWidget *page)
{
    // The window's focus rather than the application's: a popup opened from the page holds the
    // latter while it is open.
    const QWidget *focus = page ? page->window()->focusWidget() : nullptr;
    if (!focus || !page->isAncestorOf(focus))
        return {};
    FocusedField field{focus->objectName()};
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        field.cursor = line->cursorPosition();
    else if (const auto *editor = qobject_cast<const QPlainTextEdit *>(focus))
        field.cursor = editor->textCursor().position();
    const QList<QWidget *> stops = shownStops(page);
    for (qsizetype at = 0; at < stops.size(); ++at) {
        // A field made of parts is one stop, its focus on the part inside.
        if (stops.at(at) == focus || stops.at(at)->isAncestorOf(focus)) {
            field.stop = at;
            break;
        }
    }
    return field;
}

void FocusedField::restoreOn(const QWidget *page) const
{
    if (!page || (name.isEmpty() && stop < 0))
        return;
    // The control of its name drawn anew (an old one may be waiting to be deleted, hidden).
    QWidget *control = nullptr;
    for (QWidget *named : name.isEmpty() ? QList<QWidget *>() : page->findChildren<QWidget *>(name)) {
        if (named->focusPolicy() != Qt::NoFocus && named->isVisibleTo(page) && named->isEnabled()) {
            control = named;
            break;
        }
    }
    const bool same = control != nullptr;
    if (!control && stop >= 0) {
        const QList<QWidget *> stops = shownStops(page);
        if (!stops.isEmpty())
            control = stops.at(std::min(stop, stops.size() - 1));
    }
    if (!control)
        return;
    // A popup open over the page keeps the keys: the control takes its window's focus, the one the
    // window gives back when the popup closes.
    const QPointer<QWidget> popupFocus = QApplication::activePopupWidget() ? QApplication::focusWidget() : nullptr;
    control->setFocus(Qt::OtherFocusReason);
    if (popupFocus && popupFocus->window() != control->window())
        popupFocus->setFocus(Qt::PopupFocusReason);
    if (!same)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setCursorPosition(cursor);
    } else if (auto *editor = qobject_cast<QPlainTextEdit *>(control)) {
        QTextCursor at = editor->textCursor();
        at.setPosition(std::clamp(cursor, 0, int(editor->document()->characterCount()) - 1));
        editor->setTextCursor(at);
    }
}
