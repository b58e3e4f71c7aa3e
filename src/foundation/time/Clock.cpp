#include "foundation/time/Clock.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <time.h>

namespace {

std::atomic<Clock *> g_sharedClock{nullptr};

class TimerCall final : public ScheduledCall
{
public:
    explicit TimerCall(QTimer *timer) : m_timer(timer) { }
    ~TimerCall() override = default;

    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }
    bool isPending() const override { return m_timer && m_timer->isActive(); }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

Clock &Clock::shared()
{
    // Never destroyed: the logger reads it while the process's statics are destroyed.
    static SystemClock *const systemClock = new SystemClock;
    Clock *clock = g_sharedClock.load();
    return clock ? *clock : *systemClock;
}

void Clock::setShared(Clock *clock)
{
    g_sharedClock.store(clock);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds SystemClock::continuousNow() const
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::milliseconds(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

ScheduledCallPtr SystemClock::callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->moveToThread(context->thread());
    QObject::connect(context, &QObject::destroyed, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    auto call = std::make_shared<TimerCall>(timer);
    QMetaObject::invokeMethod(
        timer, [timer, delay] { timer->start(delay); }, Qt::AutoConnection);
    return call;
}
