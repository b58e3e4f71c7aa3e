/*
 * Keeps the notification centre in step with the planned reminders. startRun() withdraws
 * everything when reminders are off or not authorised; otherwise it gathers the inputs and has the
 * plan built on a worker. continueWithPlan() then compares the bounded plan with the stored
 * record, changes the centre and stores the new record. One run is active at a time, marked by
 * m_isReconciling, and a run ends in finishRun(), which starts a waiting request or completes the
 * shared promise. A mute change is stored first and then requests a reconcile.
 */
#include "reminders/MatterNotificationScheduler.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "reminders/NotificationStateStore.h"
#include "templates/TemplateManager.h"

#include <QPointer>
#include <QPromise>
#include <QSet>

#include <algorithm>

namespace {

// Equal fire times are ordered by identifier, so which reminders survive the cut in bound() does
// not hang on the order in which they were planned.
void sortForBounding(QList<ScheduledReminder> &reminders)
{
    std::stable_sort(reminders.begin(), reminders.end(), [](const ScheduledReminder &a, const ScheduledReminder &b) {
        if (a.fireAt != b.fireAt)
            return a.fireAt < b.fireAt;
        return a.notificationIdentifier < b.notificationIdentifier;
    });
}

QString statusText(NotificationAuthorizationStatus status)
{
    return QString::number(static_cast<int>(status));
}

// A recorded reminder that fired while the application was inactive and that the missed-reminders
// capture has not collected yet: it stays recorded, and its notification stays on screen.
bool isUncapturedFiredReminder(const ScheduledReminder &reminder, const NotificationState &state, const QDateTime &now)
{
    // The window leaves out lastInactiveAt itself and includes `now`: between 9:00 and 12:00, a
    // reminder for 9:00 does not count, while those for 9:01 and 12:00 do. With no lastInactiveAt
    // recorded, nothing counts.
    return state.lastInactiveAt && reminder.fireAt > *state.lastInactiveAt && reminder.fireAt <= now;
}

} // namespace

MatterNotificationScheduler::TemplateSource MatterNotificationScheduler::templateSource(TemplateManager &manager)
{
    // The returned functions may outlive the manager; they then give an empty list and a finished
    // future instead of following a dangling pointer.
    QPointer<TemplateManager> guarded(&manager);
    return {
        [guarded] { return guarded ? guarded->availableTemplates() : QList<MatterTemplate>{}; },
        [guarded] { return guarded ? guarded->loadTemplates() : QtFuture::makeReadyFuture(); },
    };
}

MatterNotificationScheduler::MatterNotificationScheduler(NotificationCenter &center, NotificationStateStore &store,
                                                         ConfigurationService &configuration, TemplateSource templates,
                                                         Clock &clock, QObject *parent)
    : QObject(parent), m_center(center), m_store(store), m_configuration(configuration),
      m_templates(std::move(templates)), m_clock(clock),
      m_saveReconcileCoalescer(std::make_unique<TrailingRefreshCoalescer>(clock))
{ }

// Waits for plan work still on the worker, then finishes a promise that is still open. A QPromise
// destroyed unfinished would cancel its future instead.
MatterNotificationScheduler::~MatterNotificationScheduler()
{
    m_planning.waitForFinished();
    if (m_runPromise) {
        m_runPromise->finish();
        m_runPromise.reset();
    }
}

// During a run a request only leaves its reason, and a later one overwrites it, so however many
// arrive, one more run follows. Those callers get a future that is already finished and says
// nothing about that run. The future of the call that started the run completes only once no
// request is waiting.
QFuture<void> MatterNotificationScheduler::requestReconcile(const QString &reason)
{
    if (m_isReconciling) {
        m_pendingReconcileReason = reason;
        return QtFuture::makeReadyFuture();
    }
    m_isReconciling = true;
    m_runPromise = std::make_shared<QPromise<void>>();
    m_runPromise->start();
    // Taken before startRun(), because a run that ends at once goes through finishRun(), which
    // empties m_runPromise.
    QFuture<void> future = m_runPromise->future();
    startRun(reason);
    return future;
}

void MatterNotificationScheduler::requestSaveReconcile(const QString &reason)
{
    // The callback may come later, so it checks that the scheduler still exists.
    QPointer<MatterNotificationScheduler> self(this);
    m_saveReconcileCoalescer->request(kSaveMinimumInterval, [self, reason] {
        if (self)
            self->requestReconcile(reason);
    });
}

void MatterNotificationScheduler::finishRun()
{
    if (m_pendingReconcileReason) {
        // Copied and cleared before startRun(), which can reach finishRun() again before it
        // returns; a reason left in place would start the same run over and over. m_isReconciling
        // stays set meanwhile, so requests keep queueing.
        const QString reason = *m_pendingReconcileReason;
        m_pendingReconcileReason.reset();
        startRun(reason);
        return;
    }
    m_isReconciling = false;
    if (m_runPromise) {
        // Moved out of the member before it is finished: a continuation that requests a new
        // reconcile straight away then sets up its own promise in m_runPromise without it being
        // overwritten or dropped here.
        const auto promise = std::move(m_runPromise);
        promise->finish();
    }
}

NotificationAuthorizationStatus MatterNotificationScheduler::authorizationStatus() const
{
    return m_center.authorizationStatus();
}

// Asks only while the user has not decided. The status is read again afterwards, so a failed
// request is logged and the caller still gets the centre's current answer.
NotificationAuthorizationStatus MatterNotificationScheduler::requestAuthorizationIfNeeded()
{
    if (m_center.authorizationStatus() != NotificationAuthorizationStatus::notDetermined)
        return m_center.authorizationStatus();
    if (const auto asked = m_center.requestAuthorization(); !asked)
        Logger::shared().warning(QStringLiteral("MatterNotificationScheduler: authorization request failed: ")
                                 + asked.error().message);
    return m_center.authorizationStatus();
}

// The task refers to the store and not to the scheduler, so the store has to outlive work handed
// to m_writes. A matter without an entry reads as a default-constructed one.
QFuture<bool> MatterNotificationScheduler::isMuted(const QString &matterNumber)
{
    return m_writes.run(
        [&store = m_store, matterNumber] { return store.snapshot().matters.value(matterNumber).mutedOnThisDevice; });
}

QFuture<MatterNotificationScheduler::MuteOutcome> MatterNotificationScheduler::setMuted(bool muted,
                                                                                        const QString &matterNumber)
{
    const QFuture<MuteOutcome> stored = m_writes.run([&store = m_store, muted, matterNumber]() -> MuteOutcome {
        // Read before the write, so that a failed change can be put back. The caller gets the
        // outcome of the first write; that of the restoring write is ignored.
        const bool previous = store.snapshot().matters.value(matterNumber).mutedOnThisDevice;
        MuteOutcome outcome = store.setMuted(muted, matterNumber);
        if (!outcome)
            (void)store.setMuted(previous, matterNumber);
        return outcome;
    });
    // A failed write is returned without a reconcile. After a stored one the future waits for the
    // reconcile and then passes on the stored outcome; if a run is already active it does not wait
    // for the follow-up run.
    return chainOnContext(this, stored, [this, matterNumber](const MuteOutcome &outcome) {
        if (!outcome)
            return QtFuture::makeReadyFuture(outcome);
        return continueOnContext(this, requestReconcile(QStringLiteral("muteToggle:") + matterNumber),
                                 [outcome] { return outcome; });
    });
}

// The early exits differ: disabled streams and missing authorisation take existing notifications
// away, while a missing matters root leaves them as they are. One enabled stream is enough to go
// on.
void MatterNotificationScheduler::startRun(const QString &reason)
{
    if (!m_configuration.matterRemindersEnabled() && !m_configuration.institutionRemindersEnabled()) {
        withdrawAllScheduled();
        Logger::shared().debug(QStringLiteral("MatterNotificationScheduler: reconcile skipped, both reminder streams "
                                              "disabled in Preferences (reason: ")
                               + reason + QLatin1Char(')'));
        finishRun();
        return;
    }
    const NotificationAuthorizationStatus status = m_center.authorizationStatus();
    if (status != NotificationAuthorizationStatus::authorized
        && status != NotificationAuthorizationStatus::provisional) {
        withdrawAllScheduled();
        Logger::shared().debug(QStringLiteral("MatterNotificationScheduler: reconcile skipped, authorization status=")
                               + statusText(status) + QStringLiteral(" (reason: ") + reason + QLatin1Char(')'));
        finishRun();
        return;
    }
    Logger::shared().info(QStringLiteral("MatterNotificationScheduler: reconcile started (reason: ") + reason
                          + QLatin1Char(')'));
    const QDateTime now = m_clock.now();
    // Set by each run that gets past the checks above, whatever asked for it, and not just by
    // those that a save caused.
    m_saveReconcileCoalescer->setLastScanAttemptAt(now);

    // The plan step: inputs are copied here, the plan itself runs on a worker.
    ReminderPlan::Input input;
    input.now = now;
    input.shortHorizon = now.addDays(kShortHorizonDays);
    input.longHorizon = now.addDays(kLongHorizonDays);
    const NotificationState state = m_store.snapshot();
    for (auto it = state.matters.cbegin(); it != state.matters.cend(); ++it) {
        if (it->mutedOnThisDevice)
            input.mutedMatters.insert(it.key());
    }
    input.matterRemindersEnabled = m_configuration.matterRemindersEnabled();
    input.institutionRemindersEnabled = m_configuration.institutionRemindersEnabled();
    const auto root = m_configuration.mattersRootPath();
    // An unknown root is a failure to plan and not an empty plan, which would withdraw every
    // recorded reminder that has not just fired.
    if (!root) {
        logBuildFailure(reason, BuildCandidatesError::mattersRootNotConfigured());
        finishRun();
        return;
    }
    input.mattersRoot = *root;

    QPointer<MatterNotificationScheduler> self(this);
    // Runs at once or after the templates have loaded, so it reads the templates itself to include
    // those just loaded, and checks `self` because the scheduler may be gone by then.
    const auto buildPlan = [self, reason, input] {
        if (!self)
            return;
        ReminderPlan::Input planInput = input;
        for (const MatterTemplate &matterTemplate : self->m_templates.availableTemplates()) {
            if (matterTemplate.loadedFromMatterJSON && matterTemplate.calendar)
                planInput.calendars.insert(matterTemplate.name, *matterTemplate.calendar);
        }
        // The worker gets its own copy of the input and touches no member; the result comes back
        // in this object's context, where the store and the centre are used.
        continueOnContext(self.data(), self->m_planning.run([planInput] { return ReminderPlan::build(planInput); }),
                          [self, reason](const tl::expected<ReminderPlan::Lists, BuildCandidatesError> &plan) {
                              self->continueWithPlan(reason, plan);
                          });
    };
    if (m_templates.availableTemplates().isEmpty())
        continueOnContext(this, m_templates.loadTemplates(), buildPlan);
    else
        buildPlan();
}

void MatterNotificationScheduler::logBuildFailure(const QString &reason, const BuildCandidatesError &error)
{
    Logger::shared().warning(QStringLiteral("MatterNotificationScheduler: candidate build failed, preserving existing "
                                            "plan (reason: ")
                             + reason + QStringLiteral(", error: ") + error.errorDescription() + QLatin1Char(')'));
}

// Priority reminders take the places first and ordinary ones fill the rest, earliest first: with a
// maximum of 5, 3 priority and 4 ordinary reminders give those 3 and the first 2 ordinary ones.
// Each group is sorted by itself, so the joined list need not be in order of time.
QList<ScheduledReminder> MatterNotificationScheduler::bound(QList<ScheduledReminder> priority,
                                                            QList<ScheduledReminder> ordinary, int maximum)
{
    sortForBounding(priority);
    if (priority.size() > maximum)
        priority.resize(maximum);
    if (priority.size() < maximum) {
        sortForBounding(ordinary);
        priority.append(ordinary.mid(0, maximum - priority.size()));
    }
    return priority;
}

// The reminder's identifier becomes that of the request, which is what later withdrawals and the
// comparison with pending requests go by. Reminders of one matter share a thread identifier.
NotificationRequest MatterNotificationScheduler::request(const ScheduledReminder &reminder)
{
    NotificationRequest request;
    request.identifier = reminder.notificationIdentifier;
    request.title = reminder.title;
    request.body = reminder.body;
    request.userInfo = QVariantMap{
        {QStringLiteral("matterNumber"), reminder.matterNumber},
        {QStringLiteral("dateId"), reminder.dateId},
        {QStringLiteral("notificationBlockId"), reminder.notificationBlockId},
        {QStringLiteral("offsetDays"), reminder.offsetDays},
    };
    request.threadIdentifier = QStringLiteral("vellox.m.") + reminder.matterNumber;
    request.playsSound = true;
    request.fireAt = reminder.fireAt;
    return request;
}

// Works out all changes first, then applies them to the centre, and records the result last, so
// that a reminder the centre refused can be left out of the record. A failed plan changes neither
// centre nor store.
void MatterNotificationScheduler::continueWithPlan(const QString &reason,
                                                   const tl::expected<ReminderPlan::Lists, BuildCandidatesError> &plan)
{
    if (!plan) {
        logBuildFailure(reason, plan.error());
        finishRun();
        return;
    }
    const QList<ScheduledReminder> planned = bound(plan->priority, plan->ordinary);
    const NotificationState state = m_store.snapshot();

    QMap<QString, ScheduledReminder> plannedMap;
    for (const ScheduledReminder &reminder : planned)
        plannedMap.insert(reminder.notificationIdentifier, reminder);
    // The map keeps the last reminder for each identifier: 10 planned with two sharing one leave
    // 9, and 1 is reported as collapsed.
    if (plannedMap.size() < planned.size())
        Logger::shared().warning(QStringLiteral("MatterNotificationScheduler: ")
                                 + QString::number(planned.size() - plannedMap.size())
                                 + QStringLiteral(" duplicate notification identifier(s) collapsed — check the "
                                                  "template's notification rules for repeated ids/offsets"));

    // What to record: the plan, plus fired reminders the user has not been shown yet.
    QMap<QString, ScheduledReminder> recorded = plannedMap;
    QStringList withdraw;
    QStringList add;
    // Read again because planning took time; a reminder that fired meanwhile counts as fired.
    const QDateTime checkedAt = m_clock.now();
    // Sorts out the recorded reminders: one no longer planned is withdrawn unless it fired and
    // awaits capture, a changed one is withdrawn and added anew, and an unchanged one is left
    // alone.
    for (auto it = state.scheduled.cbegin(); it != state.scheduled.cend(); ++it) {
        const auto inPlan = plannedMap.constFind(it.key());
        if (inPlan == plannedMap.constEnd()) {
            if (isUncapturedFiredReminder(*it, state, checkedAt))
                recorded.insert(it.key(), *it);
            else
                withdraw.append(it.key());
        } else if (*inPlan != *it) {
            withdraw.append(it.key());
            add.append(it.key());
        }
    }
    for (auto it = plannedMap.cbegin(); it != plannedMap.cend(); ++it) {
        if (!state.scheduled.contains(it.key()))
            add.append(it.key());
    }
    if (!m_comparedWithCenter) {
        // The centre holds its pending requests in this process only: after a start, the recorded
        // reminders still ahead that it does not hold are handed to it again.
        m_comparedWithCenter = true;
        QSet<QString> held;
        for (const NotificationRequest &pending : m_center.pendingRequests())
            held.insert(pending.identifier);
        for (auto it = plannedMap.cbegin(); it != plannedMap.cend(); ++it) {
            const auto recordedAs = state.scheduled.constFind(it.key());
            // New and changed reminders are already in `add`, and the equality test keeps them
            // from going in twice. One whose time has passed is not handed over again, or it could
            // be shown late.
            if (recordedAs != state.scheduled.constEnd() && *recordedAs == *it && it->fireAt > checkedAt
                && !held.contains(it.key()))
                add.append(it.key());
        }
    }

    // Must come before the additions: a changed reminder is in both lists under one identifier,
    // and removing it afterwards would take away the new request.
    if (!withdraw.isEmpty()) {
        m_center.removePending(withdraw);
        m_center.removeDelivered(withdraw);
    }
    for (const QString &identifier : std::as_const(add)) {
        if (const auto added = m_center.add(request(plannedMap.value(identifier))); !added) {
            Logger::shared().warning(QStringLiteral("MatterNotificationScheduler: failed to schedule ") + identifier
                                     + QStringLiteral(": ") + added.error().message);
            // Not recorded, so the next reconcile tries again.
            recorded.remove(identifier);
        }
    }
    QMap<QString, QList<ScheduledReminder>> byMatter;
    // Matters in the store start with an empty list, so one that has lost its last reminder gets
    // the fingerprint of an empty plan instead of being left out.
    for (auto it = state.matters.cbegin(); it != state.matters.cend(); ++it)
        byMatter.insert(it.key(), {});
    // Goes by the plan and not by `recorded`, so a reminder the centre refused still counts in its
    // matter's fingerprint.
    for (const ScheduledReminder &reminder : planned)
        byMatter[reminder.matterNumber].append(reminder);
    QMap<QString, QString> fingerprints;
    for (auto it = byMatter.cbegin(); it != byMatter.cend(); ++it)
        fingerprints.insert(it.key(), ReminderPlan::planFingerprint(*it));
    m_store.recordReconcile(recorded, fingerprints);

    Logger::shared().info(QStringLiteral("MatterNotificationScheduler: reconciled — ") + QString::number(planned.size())
                          + QStringLiteral(" scheduled, ") + QString::number(withdraw.size())
                          + QStringLiteral(" removed, ") + QString::number(add.size()) + QStringLiteral(" added"));
    finishRun();
}

// Delivered notifications go as well as pending ones. The record is emptied too, so the next run
// that gets as far as a plan treats each planned reminder as new and adds it again.
void MatterNotificationScheduler::withdrawAllScheduled()
{
    const NotificationState state = m_store.snapshot();
    if (!state.scheduled.isEmpty()) {
        const QStringList identifiers = state.scheduled.keys();
        m_center.removePending(identifiers);
        m_center.removeDelivered(identifiers);
    }
    m_store.replaceScheduled({});
}
