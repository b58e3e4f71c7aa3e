#pragma once

#include "foundation/testcontrol/TestControlEntry.h"
#include "foundation/testcontrol/TestControlKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>

class QWidget;
class TestControlRegistry;

// Enters one on-screen control in the test control registry under its dotted identifier: it
// registers when the widget is shown, writes the entry again when its enabled state changes and
// unregisters when the widget is hidden. The identifier also becomes the widget's object name; a
// screen reader reads the control's own words instead (its text, or the accessible name its owner
// gives it), and a control that has none (an icon-only button, a field with only a placeholder) is
// named by its tooltip or placeholder while it is shown. The entry reads, pictures and (a line
// edit) types into the widget as accessFor() says. Owned by the widget.
//
//   TestRegisteredModifier::attach(button, QStringLiteral("dashboard.new_matter"),
//                                  TestControlKind::button, [this] { newMatter(); }, registry);
class TestRegisteredModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestRegisteredModifier)

public:
    static TestRegisteredModifier *attach(QWidget *control, const QString &id, TestControlKind kind,
                                          std::function<void()> invoke, TestControlRegistry *registry);
    // Registers `control` as a drop target: the control socket's "drop" hands `drop` file URLs.
    static TestRegisteredModifier *attachDropTarget(QWidget *control, const QString &id,
                                                    std::function<void(const QList<QUrl> &files)> drop,
                                                    TestControlRegistry *registry);

    // Registers `control` as attach() does, in place of the registration it has: a row's control whose
    // identifier names the row's place, when rows above it come or go. Nothing changes while it is
    // registered under `id` already.
    static void reattach(QWidget *control, const QString &id, TestControlKind kind, std::function<void()> invoke,
                         TestControlRegistry *registry);

    ~TestRegisteredModifier() override;

    // The entry is enabled as `surroundings` (an ancestor of the control) is, rather than as the control
    // is: a button the user cannot press while the matter is read-only whose entry still runs, to say why.
    //
    //   TestRegisteredModifier::attach(m_remove, id, kind, remove, registry)->reportEnabledOf(toolbar);
    void reportEnabledOf(QWidget *surroundings);

    // What the control socket can do with `control` beyond invoking it: read its text (a line edit's,
    // a spin box's, a button's, a label's or a menu's title), checked state (a checkable button) and
    // visibility; picture it; and type into a line edit or a spin box key by key, as a user would. Does nothing once
    // the widget is gone.
    static TestControlAccess accessFor(QWidget *control);

    QUuid ownerToken() const { return m_ownerToken; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TestRegisteredModifier(QWidget *control, const QString &id, TestControlKind kind, std::function<void()> invoke,
                           TestControlRegistry *registry);
    void writeEntry();
    void removeEntry();
    void nameIfUnnamed();

    QWidget *m_control;
    QPointer<QWidget> m_surroundings; // whose enabled state the entry reports, when not the control's
    QString m_id;
    TestControlKind m_kind;
    std::function<void()> m_invoke;
    std::function<void(const QList<QUrl> &files)> m_drop;
    QPointer<TestControlRegistry> m_registry;
    const QUuid m_ownerToken = QUuid::createUuid();
    bool m_onScreen = false;
    QString m_fallbackName; // the accessible name this modifier gave the control, if any
};
