/*
 * Finds the focused text field of a page by its object name, and later gives focus and cursor to
 * the field of that name on the redrawn page. A page without such a field yields an empty name,
 * which makes the restore do nothing.
 */
#include "ui/workspace/FocusedField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

FocusedField FocusedField::on(const QWidget *page)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || focus->objectName().isEmpty() || !page->isAncestorOf(focus))
        return {};
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return {line->objectName(), line->cursorPosition()};
    if (const auto *editor = qobject_cast<const QPlainTextEdit *>(focus))
        return {editor->objectName(), editor->textCursor().position()};
    return {};
}

void FocusedField::restoreOn(const QWidget *page) const
{
    if (name.isEmpty() || !page)
        return;
    if (QLineEdit *line = page->findChild<QLineEdit *>(name)) {
        line->setFocus(Qt::OtherFocusReason);
        line->setCursorPosition(cursor);
    } else if (QPlainTextEdit *editor = page->findChild<QPlainTextEdit *>(name)) {
        editor->setFocus(Qt::OtherFocusReason);
        QTextCursor at = editor->textCursor();
        // The count includes the closing paragraph mark, so the last valid position is one less:
        // "abc" counts 4, and a saved cursor of 9 becomes 3.
        at.setPosition(std::clamp(cursor, 0, int(editor->document()->characterCount()) - 1));
        editor->setTextCursor(at);
    }
}
