#include "ui/workspace/MatterInteractionMonitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

MatterInteractionMonitor::MatterInteractionMonitor(QWidget &view, std::function<void()> stamp, QObject *parent)
    : QObject(parent), m_view(&view), m_stamp(std::move(stamp))
{
    QCoreApplication::instance()->installEventFilter(this);
}

MatterInteractionMonitor::~MatterInteractionMonitor()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool MatterInteractionMonitor::eventFilter(QObject *watched, QEvent *event)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && m_view && widget->window() == m_view->window())
        m_stamp();
    return false;
}
