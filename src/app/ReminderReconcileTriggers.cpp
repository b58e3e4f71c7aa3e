#include "app/ReminderReconcileTriggers.h"

#include "foundation/logging/Logger.h"

ReminderReconcileTriggers::ReminderReconcileTriggers(const Services &services, Clock &clock, bool skipLaunchReconcile,
                                                     QObject *parent)
    : QObject(parent), m_services(services), m_clock(clock), m_skipLaunchReconcile(skipLaunchReconcile)
{ }

ReminderReconcileTriggers::~ReminderReconcileTriggers()
{
    stop();
}

void ReminderReconcileTriggers::start()
{
    stop();
    m_launchCall = m_clock.callAfter(kLaunchDelay, this, [this] {
        if (m_skipLaunchReconcile) {
            Logger::shared().info(QStringLiteral("Skipping launch reconcile (--no-notifications / unit test)"));
            return;
        }
        if (m_services.captureMissedReminders)
            m_services.captureMissedReminders();
        if (m_services.requestReconcile)
            m_services.requestReconcile(QLatin1String(kAppLaunch));
    });
    scheduleBackground();
}

void ReminderReconcileTriggers::stop()
{
    for (ScheduledCallPtr *call : {&m_launchCall, &m_backgroundCall, &m_debounceCall}) {
        if (*call)
            (*call)->cancel();
        call->reset();
    }
}

void ReminderReconcileTriggers::scheduleBackground()
{
    m_backgroundCall = m_clock.callAfter(kBackgroundInterval, this, [this] {
        if (m_services.requestReconcile)
            m_services.requestReconcile(QLatin1String(kBackgroundRefresh));
        scheduleBackground();
    });
}

void ReminderReconcileTriggers::scheduleSystemReconcile(const QString &reason)
{
    if (m_debounceCall)
        m_debounceCall->cancel();
    m_debounceCall = m_clock.callAfter(kSystemEventDebounce, this, [this, reason] {
        Logger::shared().info(QStringLiteral("System event — reconciling notifications (reason: %1)").arg(reason));
        if (m_services.requestReconcile)
            m_services.requestReconcile(reason);
    });
}

bool ReminderReconcileTriggers::hasPendingSystemReconcile() const
{
    return m_debounceCall && m_debounceCall->isPending();
}

bool ReminderReconcileTriggers::isBackgroundActivityScheduled() const
{
    return m_backgroundCall && m_backgroundCall->isPending();
}
