#include "ui/screen/ApplicationQuitWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <utility>

ApplicationQuitWatch::ApplicationQuitWatch(std::function<void()> quit, QObject *parent)
    : QObject(parent), m_quit(std::move(quit))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ApplicationQuitWatch::~ApplicationQuitWatch() = default;

void ApplicationQuitWatch::resume() const
{
    resumption()();
}

std::function<void()> ApplicationQuitWatch::resumption() const
{
    if (m_quit)
        return m_quit;
    return
        [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); };
}

bool ApplicationQuitWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        m_quitting = true;
        // Still running afterwards: the quit was stopped, here or elsewhere.
        QMetaObject::invokeMethod(
            this, [this] { m_quitting = false; }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
