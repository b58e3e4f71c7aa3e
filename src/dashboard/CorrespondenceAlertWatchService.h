#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/time/Clock.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class ConfigurationService;
class NotificationCenter;
class UserDefaults;

// Announces each new run of the outside filing process: the alerts file under the matters root is
// checked at start(), then every 300 seconds and on each wake, and a run of today (in Sydney) that
// has not been announced yet gets one "New correspondence" notification, shown at once. The run
// announced last is remembered in the per-user defaults, only once the centre took the
// notification. A check that arrives while one runs is dropped. Failures end a check quietly; the
// next one tries again. Main thread.
class CorrespondenceAlertWatchService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorrespondenceAlertWatchService)

public:
    struct Services
    {
        ConfigurationService &configuration;
        NotificationCenter &notifications;
        UserDefaults &defaults;
        Clock &clock;
    };

    static constexpr std::chrono::seconds kInterval{300};
    static constexpr auto kIdentifierPrefix = "vellox.corro.";
    static constexpr auto kThreadIdentifier = "vellox.corro";
    static constexpr auto kTitle = "New correspondence";

    explicit CorrespondenceAlertWatchService(const Services &services, QObject *parent = nullptr);
    // Cancels a running read and waits for it.
    ~CorrespondenceAlertWatchService() override;

    // Checks at once and every 300 seconds from now on; a second call does nothing.
    void start();
    bool isStarted() const { return m_started; }

    // One check; finishes when it has ended. Dropped (finished at once) while another runs.
    QFuture<void> tick();

private:
    void scheduleNextTick();
    // Posts the alert the file read calls for, if any.
    void announce(const std::optional<QByteArray> &data);

    Services m_services;
    bool m_started = false;
    bool m_tickInFlight = false;
    ScheduledCallPtr m_timer;
    FutureSynchronizer m_work; // last: stops the read before the rest goes
};
