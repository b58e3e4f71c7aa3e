/*
 * Turns four system sources into signals: a D-Bus signal, a timer descriptor, a file watcher and a
 * delayed call on the injected clock. start() sets them up after a stop(), so calling it again
 * leaves no second set behind. The sources work apart from each other except for midnight: a set
 * clock and a changed zone both go through scheduleMidnight(), which replaces the pending call.
 * State is brought up to date before a signal goes out, so a slot may call stop() and nothing is
 * armed after it.
 */
#include "app/SystemEventMonitor.h"

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimeZone>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>

namespace {

const auto kLogindService = QStringLiteral("org.freedesktop.login1");
const auto kLogindPath = QStringLiteral("/org/freedesktop/login1");
const auto kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");
const auto kPrepareForSleep = QStringLiteral("PrepareForSleep");

QByteArray currentZoneId()
{
    tzset(); // the C library reads /etc/localtime again
    return QTimeZone::systemTimeZoneId();
}

} // namespace

SystemEventMonitor::SystemEventMonitor(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) { }

SystemEventMonitor::~SystemEventMonitor()
{
    stop();
}

void SystemEventMonitor::start()
{
    stop();
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a bus the flag stays false, and stop() then has no D-Bus connection to undo.
    if (bus.isConnected())
        m_logindConnected = bus.connect(kLogindService, kLogindPath, kLogindInterface, kPrepareForSleep, this,
                                        SLOT(onPrepareForSleep(bool)));

    armClockChangeTimer();

    // The value checkTimeZone() compares with. It is read before the watch begins, so a change in
    // between still shows as a difference at the next notice.
    m_zoneId = currentZoneId();
    m_zoneWatcher = std::make_unique<QFileSystemWatcher>();
    // The link itself is replaced when the zone is set, so the folder is watched as well.
    m_zoneWatcher->addPaths({QStringLiteral("/etc/localtime"), QStringLiteral("/etc")});
    connect(m_zoneWatcher.get(), &QFileSystemWatcher::fileChanged, this, &SystemEventMonitor::checkTimeZone);
    connect(m_zoneWatcher.get(), &QFileSystemWatcher::directoryChanged, this, &SystemEventMonitor::checkTimeZone);

    scheduleMidnight();
}

void SystemEventMonitor::stop()
{
    if (m_logindConnected) {
        QDBusConnection::systemBus().disconnect(kLogindService, kLogindPath, kLogindInterface, kPrepareForSleep, this,
                                                SLOT(onPrepareForSleep(bool)));
        m_logindConnected = false;
    }
    // The notifier goes before the descriptor is closed, or it would watch a number that the
    // system may hand out again.
    m_timerNotifier.reset();
    if (m_timerDescriptor >= 0) {
        ::close(m_timerDescriptor);
        m_timerDescriptor = -1;
    }
    m_zoneWatcher.reset();
    if (m_midnightCall)
        m_midnightCall->cancel();
    m_midnightCall.reset();
}

std::chrono::milliseconds SystemEventMonitor::untilNextMidnight(const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = now.toTimeZone(zone);
    // At 23:59:59.400 this gives 600 ms. Where the clocks jump from 00:00 to 01:00 and midnight is
    // not valid, 01:00 stands in. The lower bound of 1 ms keeps the delay positive.
    QDateTime midnight(local.date().addDays(1), QTime(0, 0), zone);
    if (!midnight.isValid() || midnight <= now) // a day that starts with a jump past midnight
        midnight = QDateTime(local.date().addDays(1), QTime(1, 0), zone);
    return std::chrono::milliseconds(std::max<qint64>(1, now.msecsTo(midnight)));
}

void SystemEventMonitor::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit wokeFromSleep();
}

void SystemEventMonitor::armClockChangeTimer()
{
    // Arming again after a clock change reuses the descriptor and its notifier. If none can be
    // created, only clockChanged is lost.
    if (m_timerDescriptor < 0) {
        m_timerDescriptor = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timerDescriptor < 0)
            return;
        m_timerNotifier = std::make_unique<QSocketNotifier>(m_timerDescriptor, QSocketNotifier::Read);
        connect(m_timerNotifier.get(), &QSocketNotifier::activated, this, &SystemEventMonitor::onClockTimer);
    }
    // A deadline that never comes; setting the clock cancels it, which is the event.
    itimerspec farFuture{};
    farFuture.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    timerfd_settime(m_timerDescriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farFuture, nullptr);
}

void SystemEventMonitor::onClockTimer()
{
    quint64 expirations = 0;
    const ssize_t read = ::read(m_timerDescriptor, &expirations, sizeof(expirations));
    // A call measured before the clock was set is now wrong: at 23:00 it had one hour to go, but
    // after a change to 22:00 it needs two.
    if (read < 0 && errno == ECANCELED) {
        armClockChangeTimer();
        scheduleMidnight();
        emit clockChanged();
    }
}

void SystemEventMonitor::checkTimeZone()
{
    // The watch on a replaced link lapses; put it back.
    if (m_zoneWatcher && !m_zoneWatcher->files().contains(QStringLiteral("/etc/localtime")))
        m_zoneWatcher->addPath(QStringLiteral("/etc/localtime"));
    const QByteArray zone = currentZoneId();
    // The watch on /etc also reports unrelated files, so only a different zone id counts as a
    // change.
    if (zone == m_zoneId)
        return;
    m_zoneId = zone;
    scheduleMidnight();
    emit timeZoneChanged();
}

void SystemEventMonitor::scheduleMidnight()
{
    if (m_midnightCall)
        m_midnightCall->cancel();
    m_midnightCall = m_clock.callAfter(untilNextMidnight(m_clock.now(), QTimeZone::systemTimeZone()), this, [this] {
        scheduleMidnight();
        emit dayChanged();
    });
}
