/*
 * Keeps a widget's entry in the test control registry in step with its time on screen. attach()
 * makes a child object of the widget that filters its events: a show writes the entry, a change of
 * enabled state writes it again, and a hide or the object's own deletion removes it. m_onScreen
 * records that state, so updates between a show and a hide go through and others are skipped. The
 * entry carries the closures from accessFor(), which read, picture or type into the widget through
 * the helpers in the unnamed namespace.
 */
#include "ui/design/TestRegisteredModifier.h"

#include "foundation/testcontrol/TestControlRegistry.h"

#include "ui/design/WidgetPicture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace {

// The text as shown: without the "&" that marks a mnemonic ("&&" shows one "&").
QString shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    // The ++i in the test steps over a marker, so the character after it is copied whatever it is:
    // "&Save && close" gives "Save & close". A lone "&" at the end has nothing after it and is
    // dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown.append(text.at(i));
    }
    return shown;
}

TestControlReading reading(const QWidget &control)
{
    TestControlReading result;
    result.isVisible = control.isVisible();
    if (const auto *field = qobject_cast<const QLineEdit *>(&control)) {
        result.text = field->text();
    } else if (const auto *editor = qobject_cast<const QPlainTextEdit *>(&control)) {
        result.text = editor->toPlainText();
    } else if (const auto *box = qobject_cast<const QAbstractSpinBox *>(&control)) {
        result.text = box->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        result.text = shownText(button->text());
        // A button that cannot be checked leaves the field as it was, which keeps "not checkable"
        // apart from "unchecked".
        if (button->isCheckable())
            result.checked = button->isChecked();
    } else if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        result.text = label->text();
    } else if (const auto *menu = qobject_cast<const QMenu *>(&control)) {
        result.text = shownText(menu->title());
    } else {
        // A composite view reads as the words it describes itself with.
        result.text = control.accessibleDescription();
    }
    return result;
}

// One key press and release per character at the end of the field, as typing would send them, so
// that the field's validators, event filters and edit signals all see them; "\n" presses Return
// and "\b" Backspace.
void typeKeys(QWidget &field, const QString &text)
{
    for (const QChar character : text) {
        const bool isReturn = character == QLatin1Char('\n');
        const bool isBackspace = character == QLatin1Char('\b');
        // Qt's key codes for printable ASCII are the upper-case character codes, so "a" (0x61)
        // goes as 0x41, Qt::Key_A. A character beyond ASCII goes as Key_unknown and reaches the
        // field through the event's text.
        const Qt::Key key = isReturn                            ? Qt::Key_Return
            : isBackspace                                       ? Qt::Key_Backspace
            : character.unicode() < 0x80 && character.isPrint() ? Qt::Key(character.toUpper().unicode())
                                                                : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers = character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        const QString typed = isReturn || isBackspace ? QString() : QString(character);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        // sendEvent() returns once the event is handled, so the event can live on the stack and
        // each key takes effect before the next is sent.
        QCoreApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QCoreApplication::sendEvent(&field, &release);
    }
}

// The words a control that says nothing of itself can be named by: its tooltip, else the hint its
// empty field shows.
QString fallbackName(const QWidget &control)
{
    if (!control.toolTip().isEmpty())
        return control.toolTip();
    if (const auto *field = qobject_cast<const QLineEdit *>(&control))
        return field->placeholderText();
    if (const auto *editor = qobject_cast<const QPlainTextEdit *>(&control))
        return editor->placeholderText();
    if (const auto *editor = qobject_cast<const QTextEdit *>(&control))
        return editor->placeholderText();
    return {};
}

void typeInto(QLineEdit &field, const QString &text)
{
    field.setFocus(Qt::OtherFocusReason);
    // Comes after the focus change and marks no selection, so the keys add to the text instead of
    // replacing a selected part.
    field.end(false);
    typeKeys(field, text);
}

// A spin box (or date field) takes the keys itself, as it does from the keyboard, at the end of its
// text.
void typeInto(QAbstractSpinBox &box, const QString &text)
{
    box.setFocus(Qt::OtherFocusReason);
    // The inner line edit is used only to place the cursor; the keys go to the box.
    if (auto *field = box.findChild<QLineEdit *>())
        field->end(false);
    typeKeys(box, text);
}

void typeInto(QPlainTextEdit &editor, const QString &text)
{
    editor.setFocus(Qt::OtherFocusReason);
    editor.moveCursor(QTextCursor::End);
    typeKeys(editor, text);
}

} // namespace

TestRegisteredModifier *TestRegisteredModifier::attach(QWidget *control, const QString &id, TestControlKind kind,
                                                       std::function<void()> invoke, TestControlRegistry *registry)
{
    Q_ASSERT(control);
    Q_ASSERT_X(registry, "TestRegisteredModifier::attach", "every window is given the control registry");
    // The constructor makes the control the parent, so the control deletes the modifier and the
    // caller must not keep the pointer beyond it.
    return new TestRegisteredModifier(control, id, kind, std::move(invoke), registry);
}

TestRegisteredModifier *TestRegisteredModifier::attachDropTarget(QWidget *control, const QString &id,
                                                                 std::function<void(const QList<QUrl> &files)> drop,
                                                                 TestControlRegistry *registry)
{
    auto *modifier = attach(control, id, TestControlKind::dropTarget, {}, registry);
    modifier->m_drop = std::move(drop);
    // On a control already visible, the constructor has written the entry while m_drop was still
    // empty, so it is written again with the handler.
    if (modifier->m_onScreen)
        modifier->writeEntry();
    return modifier;
}

void TestRegisteredModifier::reattach(QWidget *control, const QString &id, TestControlKind kind,
                                      std::function<void()> invoke, TestControlRegistry *registry)
{
    // Only direct children count, since a widget nested inside the control may carry a modifier of
    // its own.
    auto *registered = control->findChild<TestRegisteredModifier *>(QString(), Qt::FindDirectChildrenOnly);
    if (registered && registered->m_id == id)
        return;
    // The destructor takes the old identifier out before the new one is entered. With no earlier
    // registration this deletes null, which does nothing, and the call amounts to attach().
    delete registered;
    attach(control, id, kind, std::move(invoke), registry);
}

TestRegisteredModifier::TestRegisteredModifier(QWidget *control, const QString &id, TestControlKind kind,
                                               std::function<void()> invoke, TestControlRegistry *registry)
    : QObject(control), m_control(control), m_id(id), m_kind(kind), m_invoke(std::move(invoke)), m_registry(registry)
{
    control->setObjectName(id);
    control->installEventFilter(this);
    // A control already on screen sends no further show event until it is hidden, so its entry is
    // written at once.
    if (control->isVisible()) {
        nameIfUnnamed();
        writeEntry();
    }
}

TestRegisteredModifier::~TestRegisteredModifier()
{
    // This also runs while the control is being destroyed and deletes its children, so
    // removeEntry() must not touch m_control.
    removeEntry();
}

void TestRegisteredModifier::reportEnabledOf(QWidget *surroundings)
{
    Q_ASSERT(surroundings && surroundings->isAncestorOf(m_control));
    m_surroundings = surroundings;
    surroundings->installEventFilter(this);
    if (m_onScreen)
        writeEntry();
}

TestControlAccess TestRegisteredModifier::accessFor(QWidget *control)
{
    // The closures may be called after the widget is gone. The guarded pointer is null by then:
    // read gives a default reading, grab returns a message and type does nothing.
    const QPointer<QWidget> widget(control);
    TestControlAccess access;
    access.read = [widget] { return widget ? reading(*widget) : TestControlReading{}; };
    access.grab = [widget](const QString &path) -> std::optional<QString> {
        if (!widget)
            return QStringLiteral("The control is gone");
        return WidgetPicture::save(widget->grab().toImage(), path);
    };
    if (qobject_cast<QLineEdit *>(control)) {
        access.type = [widget](const QString &text) {
            if (auto *field = qobject_cast<QLineEdit *>(widget.data()))
                typeInto(*field, text);
        };
    } else if (qobject_cast<QAbstractSpinBox *>(control)) {
        access.type = [widget](const QString &text) {
            if (auto *box = qobject_cast<QAbstractSpinBox *>(widget.data()))
                typeInto(*box, text);
        };
    } else if (qobject_cast<QPlainTextEdit *>(control)) {
        access.type = [widget](const QString &text) {
            if (auto *editor = qobject_cast<QPlainTextEdit *>(widget.data()))
                typeInto(*editor, text);
        };
    }
    return access;
}

bool TestRegisteredModifier::eventFilter(QObject *watched, QEvent *event)
{
    // The second test keeps a control that was given as its own surroundings from writing its
    // entry twice for one event.
    if (watched == m_surroundings && watched != m_control && event->type() == QEvent::EnabledChange && m_onScreen)
        writeEntry();
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Show:
            nameIfUnnamed();
            writeEntry();
            break;
        case QEvent::ToolTipChange:
            if (m_onScreen)
                nameIfUnnamed();
            break;
        case QEvent::Hide:
            removeEntry();
            break;
        // The entry holds the enabled state as a value taken when it was written, so a change
        // needs a new write.
        case QEvent::EnabledChange:
            if (m_onScreen)
                writeEntry();
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the widget still receives each event itself.
    return QObject::eventFilter(watched, event);
}

void TestRegisteredModifier::writeEntry()
{
    // Set even when the registry is gone, as it tells whether the control is shown, and the naming
    // on a tooltip change depends on that too.
    m_onScreen = true;
    if (!m_registry)
        return;
    TestControlAccess access = accessFor(m_control);
    access.drop = m_drop;
    // Once the surroundings are destroyed their pointer is null and the control's own state counts
    // again.
    const bool enabled = m_surroundings ? m_surroundings->isEnabled() : m_control->isEnabled();
    m_registry->registerControl(m_id, m_kind, m_ownerToken, enabled, m_invoke, access);
}

void TestRegisteredModifier::nameIfUnnamed()
{
    // A name that still equals the one given here may be replaced; one that the owner has set
    // since differs and is kept.
    const bool ours = !m_fallbackName.isEmpty() && m_control->accessibleName() == m_fallbackName;
    if (!m_control->accessibleName().isEmpty() && !ours)
        return; // named by its owner
    // Cleared before the accessibility interface is asked, or it would report the earlier fallback
    // as the control's own words. When the tooltip goes from "Save" to "Save as", the old name is
    // removed, and if the interface then has none, "Save as" takes its place.
    if (ours)
        m_control->setAccessibleName(QString());
    m_fallbackName.clear();
    const QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(m_control);
    if (spoken && !spoken->text(QAccessible::Name).isEmpty())
        return;
    m_fallbackName = fallbackName(*m_control);
    if (!m_fallbackName.isEmpty())
        m_control->setAccessibleName(m_fallbackName);
}

void TestRegisteredModifier::removeEntry()
{
    // A hide followed by deletion passes here twice; the flag lets only the first unregister.
    if (!m_onScreen)
        return;
    m_onScreen = false;
    if (m_registry)
        m_registry->unregister(m_id, m_ownerToken);
}
