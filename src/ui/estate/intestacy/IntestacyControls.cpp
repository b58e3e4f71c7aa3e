/*
 * Fills, builds and clears the widgets of the intestacy editors. The two sync functions carry
 * model values into controls with signals blocked, so that a refresh isn't taken for user input
 * and sent back to the model. clear() empties a layout so that its rows can be built again.
 */
#include "ui/estate/intestacy/IntestacyControls.h"

#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace IntestacyControls {

void syncText(QLineEdit *field, const QString &text)
{
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

void syncChecked(QAbstractButton *button, bool checked)
{
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

QLabel *note(const QString &text, TypeToken type, QWidget *parent, ColorToken colour)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(type, label->font()));
    label->setWordWrap(true);
    // Names and messages appear as written; by default QLabel would detect rich text in them and
    // render it.
    label->setTextFormat(Qt::PlainText);
    TextStyles::followForeground(label, colour);
    return label;
}

QToolButton *removeButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(u"minus.circle"_s));
    button->setToolTip(u"Remove "_s + name);
    button->setAccessibleDescription(u"Remove "_s + name);
    return button;
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Later: the widget may be the sender of the signal that led here.
        if (QWidget *widget = item->widget()) {
            // The widget still belongs to its parent and would stay visible until the deferred
            // deletion, so it is hidden at once.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout())
            clear(inner);
        // A nested layout is its own item, so this deletes the emptied layout; deleting a widget's
        // item leaves the widget to deleteLater().
        delete item;
    }
}

void registerControl(QWidget *control, const QString &id, TestControlKind kind, TestControlRegistry &registry,
                     std::function<void()> invoke)
{
    TestRegisteredModifier::attach(control, id, kind, std::move(invoke), &registry);
}

} // namespace IntestacyControls
