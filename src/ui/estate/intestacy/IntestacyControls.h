#pragma once

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;
class QToolButton;
class QWidget;
class TestControlRegistry;

// Small pieces the calculator's editors share.
namespace IntestacyControls {

// Shows `text` unless the field already holds it, so that the caret of a field being typed in stays.
void syncText(QLineEdit *field, const QString &text);
// Sets the check without announcing it.
void syncChecked(QAbstractButton *button, bool checked);
// A line of text in `type` and the secondary colour (or `colour`), wrapping.
QLabel *note(const QString &text, TypeToken type, QWidget *parent, ColorToken colour = ColorToken::secondary);
// The borderless "minus.circle" button that removes `name`'s row, labelled "Remove <name>".
QToolButton *removeButton(const QString &name, QWidget *parent);
// Takes every item out of `layout`; their widgets are hidden and deleted later.
void clear(QLayout *layout);
// Registers `control` under `id` (see TestRegisteredModifier).
void registerControl(QWidget *control, const QString &id, TestControlKind kind, TestControlRegistry &registry,
                     std::function<void()> invoke = {});

} // namespace IntestacyControls
