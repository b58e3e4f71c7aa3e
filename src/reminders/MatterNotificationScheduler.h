#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/errors/UserFacingError.h"
#include "platform/NotificationCenter.h"
#include "records/templates/MatterTemplate.h"
#include "reminders/BuildCandidatesError.h"
#include "reminders/ReminderPlan.h"
#include "reminders/ScheduledReminder.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class ConfigurationService;
class NotificationStateStore;
class TemplateManager;
class TrailingRefreshCoalescer;
template <typename T>
class QPromise;

// Keeps the notification centre's reminder requests in step with the reminder plan. One reconcile
// reads the two reminder settings and the permission, builds the plan off the main thread, keeps the
// 56 earliest (hard deadlines first), compares them with what the state store recorded last time,
// withdraws what went or changed, adds what is new or changed, and records the result. The first
// reconcile of a process also hands the centre again the recorded reminders still ahead that it does
// not hold (its pending requests do not outlive the process that added them). At most one
// reconcile runs at a time; requests meanwhile collapse into one more run. Main thread.
class MatterNotificationScheduler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterNotificationScheduler)

public:
    // Where the template calendars come from (the template manager in the application).
    struct TemplateSource
    {
        std::function<QList<MatterTemplate>()> availableTemplates;
        std::function<QFuture<void>()> loadTemplates;
    };
    static TemplateSource templateSource(TemplateManager &manager);

    static constexpr int kMaximumRequests = 56;
    static constexpr int kShortHorizonDays = 90;
    static constexpr int kLongHorizonDays = 760;
    static constexpr std::chrono::seconds kSaveMinimumInterval{60};

    // Every reference must outlive the scheduler.
    MatterNotificationScheduler(NotificationCenter &center, NotificationStateStore &store,
                                ConfigurationService &configuration, TemplateSource templates, Clock &clock,
                                QObject *parent = nullptr);
    // Waits for a plan still being built.
    ~MatterNotificationScheduler() override;

    // Runs one reconcile, or while one runs, queues one more with this reason and returns at once.
    // The future of the call that started a run finishes after it and any run chained after it.
    QFuture<void> requestReconcile(const QString &reason);
    // A reconcile after a save, at most once a minute (after a quarter-second debounce).
    void requestSaveReconcile(const QString &reason);

    NotificationAuthorizationStatus authorizationStatus() const;
    // Asks for permission when it was never decided; the status afterwards.
    NotificationAuthorizationStatus requestAuthorizationIfNeeded();
    // This machine's mute of the matter, read off the main thread (false when never set).
    QFuture<bool> isMuted(const QString &matterNumber);
    using MuteOutcome = tl::expected<void, UserFacingError>;
    // Stores this machine's mute of the matter off the main thread, then reconciles. The future
    // carries the write's outcome and ends after that reconcile; when the write fails the matter
    // keeps its previous flag (nothing later persists a mute the caller was told failed) and no
    // reconcile runs.
    QFuture<MuteOutcome> setMuted(bool muted, const QString &matterNumber);

    bool isReconciling() const { return m_isReconciling; }
    TrailingRefreshCoalescer &saveReconcileCoalescer() { return *m_saveReconcileCoalescer; }

    // The two plan lists cut to at most `maximum` records: earliest first (ties by identifier), hard
    // deadlines ahead of everything else.
    static QList<ScheduledReminder> bound(QList<ScheduledReminder> priority, QList<ScheduledReminder> ordinary,
                                          int maximum = kMaximumRequests);
    // The request handed to the centre for a reminder.
    static NotificationRequest request(const ScheduledReminder &reminder);

private:
    void startRun(const QString &reason);
    void finishRun();
    void continueWithPlan(const QString &reason, const tl::expected<ReminderPlan::Lists, BuildCandidatesError> &plan);
    void withdrawAllScheduled();
    void logBuildFailure(const QString &reason, const BuildCandidatesError &error);

    NotificationCenter &m_center;
    NotificationStateStore &m_store;
    ConfigurationService &m_configuration;
    TemplateSource m_templates;
    Clock &m_clock;
    std::unique_ptr<TrailingRefreshCoalescer> m_saveReconcileCoalescer;

    bool m_isReconciling = false;
    bool m_comparedWithCenter = false; // the recorded reminders were checked against the centre's pending ones
    std::optional<QString> m_pendingReconcileReason;
    std::shared_ptr<QPromise<void>> m_runPromise;
    // The plan being built, finished (not cancelled) when the scheduler goes.
    FutureSynchronizer m_planning;
    // The mute reads and writes under way; declared last so that it waits for them before anything else goes.
    FutureSynchronizer m_writes;
};
