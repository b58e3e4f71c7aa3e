#include "ui/design/TestRegisteredModifier.h"

#include "foundation/testcontrol/TestControlRegistry.h"

#include <QEvent>
#include <QWidget>

TestRegisteredModifier *TestRegisteredModifier::attach(QWidget *control, const QString &id, TestControlKind kind,
                                                       std::function<void()> invoke, TestControlRegistry *registry)
{
    Q_ASSERT(control);
    Q_ASSERT_X(registry, "TestRegisteredModifier::attach", "every window is given the control registry");
    return new TestRegisteredModifier(control, id, kind, std::move(invoke), registry);
}

TestRegisteredModifier::TestRegisteredModifier(QWidget *control, const QString &id, TestControlKind kind,
                                               std::function<void()> invoke, TestControlRegistry *registry)
    : QObject(control), m_control(control), m_id(id), m_kind(kind), m_invoke(std::move(invoke)), m_registry(registry)
{
    control->setObjectName(id);
    control->setAccessibleName(id);
    control->installEventFilter(this);
    if (control->isVisible())
        writeEntry();
}

TestRegisteredModifier::~TestRegisteredModifier()
{
    removeEntry();
}

bool TestRegisteredModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Show:
            writeEntry();
            break;
        case QEvent::Hide:
            removeEntry();
            break;
        case QEvent::EnabledChange:
            if (m_onScreen)
                writeEntry();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TestRegisteredModifier::writeEntry()
{
    m_onScreen = true;
    if (m_registry)
        m_registry->registerControl(m_id, m_kind, m_ownerToken, m_control->isEnabled(), m_invoke);
}

void TestRegisteredModifier::removeEntry()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    if (m_registry)
        m_registry->unregister(m_id, m_ownerToken);
}
