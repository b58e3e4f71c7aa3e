#include "ui/design/FocusedField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

FocusedField FocusedField::on(const QWidget *page)
{
    // The window's focus rather than the application's: a popup opened from the page holds the
    // latter while it is open.
    const QWidget *focus = page ? page->window()->focusWidget() : nullptr;
    if (!focus || focus->objectName().isEmpty() || !page->isAncestorOf(focus))
        return {};
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return {line->objectName(), line->cursorPosition()};
    if (const auto *editor = qobject_cast<const QPlainTextEdit *>(focus))
        return {editor->objectName(), editor->textCursor().position()};
    return {focus->objectName()};
}

void FocusedField::restoreOn(const QWidget *page) const
{
    if (name.isEmpty() || !page)
        return;
    QWidget *control = page->findChild<QWidget *>(name);
    if (!control || control->focusPolicy() == Qt::NoFocus)
        return;
    // A popup open over the page keeps the keys: the control takes its window's focus, the one the
    // window gives back when the popup closes.
    const QPointer<QWidget> popupFocus = QApplication::activePopupWidget() ? QApplication::focusWidget() : nullptr;
    control->setFocus(Qt::OtherFocusReason);
    if (popupFocus && popupFocus->window() != control->window())
        popupFocus->setFocus(Qt::PopupFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setCursorPosition(cursor);
    } else if (auto *editor = qobject_cast<QPlainTextEdit *>(control)) {
        QTextCursor at = editor->textCursor();
        at.setPosition(std::clamp(cursor, 0, int(editor->document()->characterCount()) - 1));
        editor->setTextCursor(at);
    }
}
