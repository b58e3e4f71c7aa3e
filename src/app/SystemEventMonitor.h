#pragma once

#include "foundation/time/Clock.h"

#include <QObject>
#include <QString>

#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

// The desktop's clock and power events, as one object with a signal per event:
//   wokeFromSleep     logind's PrepareForSleep(false) on the system bus
//   clockChanged      the system clock was set (a timerfd armed with TFD_TIMER_CANCEL_ON_SET)
//   timeZoneChanged   the system zone named by /etc/localtime (or TZ) changed
//   dayChanged        local midnight passed (a call on the injected clock, re-armed after every
//                     clock or zone change)
// Each source that the machine does not offer (no system bus, no logind) is skipped quietly.
// Main thread.
class SystemEventMonitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemEventMonitor)

public:
    explicit SystemEventMonitor(Clock &clock, QObject *parent = nullptr);
    ~SystemEventMonitor() override;

    // Connects the sources; stop() (or destruction) disconnects them.
    void start();
    void stop();

    // The time from `now` until the next local midnight of `zone`'s day (never zero).
    static std::chrono::milliseconds untilNextMidnight(const QDateTime &now, const QTimeZone &zone);

signals:
    void wokeFromSleep();
    void clockChanged();
    void timeZoneChanged();
    void dayChanged();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    void armClockChangeTimer();
    void onClockTimer();
    void checkTimeZone();
    void scheduleMidnight();

    Clock &m_clock;
    int m_timerDescriptor = -1;
    std::unique_ptr<QSocketNotifier> m_timerNotifier;
    std::unique_ptr<QFileSystemWatcher> m_zoneWatcher;
    QByteArray m_zoneId;
    ScheduledCallPtr m_midnightCall;
    bool m_logindConnected = false;
};
