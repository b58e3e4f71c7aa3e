/*
 * Keeps one update state machine between the engine, the user and the stored defaults. User
 * actions change the state and call the engine; the engine answers through the delegate methods,
 * which copy what they need and hand the change to onMainThread(). An install needs the callback
 * that willInstallOnQuit() leaves in m_installNow: installAndRelaunch() saves the open matters,
 * and afterFlush() then records the attempted version and runs the callback. The next launch
 * compares that record with the running version to tell success from failure.
 */
#include "system/UpdaterController.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/VersionCompare.h"

#include <QThread>

#include <chrono>
#include <cmath>

namespace Keys = UserDefaultKeys;

namespace {

const QString kExpiredSession = QStringLiteral("The downloaded update session expired. Check again to resume.");

QString stateWord(bool on)
{
    return on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

} // namespace

UpdaterController::UpdaterController(const Services &services, const Options &options, QObject *parent)
    : QObject(parent), m_services(services),
      m_runningVersion(options.runningVersion.isEmpty() ? QStringLiteral("0.0.0") : options.runningVersion)
{
    // The stored failure count has to be loaded before evaluateLaunchVersion(), which may add to
    // it: a stored 2 becomes 3 after an install that did not take.
    UserDefaults &defaults = m_services.defaults;
    m_includeBetaUpdates = defaults.boolValue(Keys::updaterIncludeBetaUpdates.key()).value_or(false);
    m_lastSuccessfulCheckDate = defaults.dateTimeValue(Keys::updaterLastSuccessfulCheck.key());
    m_lastCheckAttemptDate = defaults.dateTimeValue(Keys::updaterLastCheckAttempt.key());
    m_consecutiveFailureCount = int(defaults.integerValue(Keys::updaterConsecutiveFailures.key()).value_or(0));
    evaluateLaunchVersion();

    // The engine receives this object as its delegate here, so the stored state is already in
    // place for events that arrive from now on.
    m_services.engine.start(*this, options.startUpdater);
    const QPointer<UpdaterController> self(this);
    // Builds one observer per flag from a pointer to the member. The object is tested again inside
    // the effect because a queued effect runs later, when the controller may be gone.
    const auto mirror = [self](bool UpdaterController::*member) {
        return [self, member](bool value) {
            if (!self)
                return;
            self->onMainThread([self, member, value] {
                if (self)
                    self->set(self.data()->*member, value);
            });
        };
    };
    m_services.engine.observe({.canCheckForUpdates = mirror(&UpdaterController::m_canCheckForUpdates),
                               .automaticallyChecks = mirror(&UpdaterController::m_automaticCheckingEnabled),
                               .automaticallyDownloads = mirror(&UpdaterController::m_automaticDownloadsEnabled)});
}

UpdaterController::~UpdaterController()
{
    // The scheduled call captures this object, so it must not outlive it.
    if (m_snoozeWake)
        m_snoozeWake->cancel();
}

template <typename T>
void UpdaterController::set(T &member, const T &value)
{
    // An unchanged value emits nothing, so repeated events cause no needless refresh. A real
    // change emits at once, before the caller sets its next field, which makes the order of set()
    // calls visible to directly connected listeners.
    if (member == value)
        return;
    member = value;
    emit changed();
}

void UpdaterController::onMainThread(std::function<void()> effect)
{
    // On the object's own thread the effect has finished when this returns; from another thread it
    // has not, so a delegate method must not rely on its result. Qt drops the queued call if this
    // object is destroyed first.
    if (QThread::currentThread() == thread()) {
        effect();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(effect), Qt::QueuedConnection);
}

QString UpdaterController::statusText() const
{
    // Without a known version the sentences still read on, as in "Downloading latest version".
    const QString version = m_pendingUpdateVersion.value_or(QStringLiteral("latest version"));
    switch (m_phase) {
    case UpdatePhase::idle:
        // Nothing to say it is current until a check has answered; without a feed none can run.
        if (!m_lastSuccessfulCheckDate)
            return m_canCheckForUpdates ? QStringLiteral("Not yet checked") : QStringLiteral("Updates are not set up");
        return QStringLiteral("Up to date");
    case UpdatePhase::checking:
        return QStringLiteral("Checking for updates");
    case UpdatePhase::downloading:
        return QStringLiteral("Downloading ") + version;
    case UpdatePhase::preparing:
        return QStringLiteral("Preparing ") + version;
    case UpdatePhase::ready:
        return version + QStringLiteral(" is ready to install");
    case UpdatePhase::savingOpenMatters:
        return QStringLiteral("Saving open matters");
    case UpdatePhase::installing:
        return QStringLiteral("Installing ") + version;
    case UpdatePhase::failed:
        return m_updateErrorMessage.value_or(QStringLiteral("Update failed"));
    }
    return {};
}

// ---- Launch ----

void UpdaterController::evaluateLaunchVersion()
{
    // Runs inside the constructor, before anyone can connect to changed(), so fields may be
    // assigned without set().
    UserDefaults &defaults = m_services.defaults;
    const std::optional<QString> lastLaunched = defaults.stringValue(Keys::updaterLastLaunchedVersion.key());
    const std::optional<QString> acknowledged = defaults.stringValue(Keys::updaterAcknowledgedVersion.key());
    // With no earlier launch on record the running version counts as acknowledged, so a fresh
    // install does not announce itself as an update.
    if (!lastLaunched) {
        defaults.setString(Keys::updaterAcknowledgedVersion.key(), m_runningVersion);
    } else if (compareVersions(m_runningVersion, *lastLaunched) > 0 || acknowledged != m_runningVersion) {
        // Shown again at every launch until the user acknowledges it.
        m_recentlyUpdatedVersion = m_runningVersion;
    }
    defaults.setString(Keys::updaterLastLaunchedVersion.key(), m_runningVersion);

    // Present only when afterFlush() got as far as starting an install.
    const std::optional<QString> attempted = defaults.stringValue(Keys::updaterAttemptedInstallVersion.key());
    if (!attempted)
        return;
    // With 1.5.0 attempted, running 1.4.0 means the install did not take; running 1.5.0 or
    // anything later counts as success.
    if (compareVersions(m_runningVersion, *attempted) < 0) {
        const QString message =
            QStringLiteral("The update to %1 did not complete. Check again to retry.").arg(*attempted);
        // The version is kept for display, but m_installNow is empty in a new process, so retry()
        // leads to a fresh check.
        m_pendingUpdateVersion = attempted;
        m_updateErrorMessage = message;
        m_phase = UpdatePhase::failed;
        countFailure(message);
        Logger::shared().warning(message);
    } else {
        Logger::shared().info(QStringLiteral("Update installation succeeded: running ") + m_runningVersion);
        m_recentlyUpdatedVersion = m_runningVersion;
        m_consecutiveFailureCount = 0;
        defaults.setInteger(Keys::updaterConsecutiveFailures.key(), 0);
        defaults.remove(Keys::updaterLastError.key());
    }
    // Removed on either outcome, so one attempt is judged once and later launches do not count the
    // same failure again.
    defaults.remove(Keys::updaterAttemptedInstallVersion.key());
}

void UpdaterController::countFailure(const QString &message)
{
    set(m_consecutiveFailureCount, m_consecutiveFailureCount + 1);
    // The count is stored at each step so that a run of failures carries on across launches; a
    // finished cycle without error or a successful install sets it back to 0.
    m_services.defaults.setInteger(Keys::updaterConsecutiveFailures.key(), m_consecutiveFailureCount);
    m_services.defaults.setString(Keys::updaterLastError.key(), message);
}

// ---- Operations ----

void UpdaterController::checkForUpdates()
{
    // Lets cycleAborted() show a failure even when no update is pending; cycleFinished() takes it
    // back.
    m_manualCheckInProgress = true;
    set(m_updateErrorMessage, std::optional<QString>());
    // Asking for a check ends a running deferral, so the reminder may appear again.
    clearDeferral();
    // A waiting install keeps its phase, since installAndRelaunch() acts only in the ready phase.
    if (m_phase != UpdatePhase::ready)
        set(m_phase, UpdatePhase::checking);
    const QDateTime now = m_services.clock.now();
    set(m_lastCheckAttemptDate, std::optional(now));
    m_services.defaults.setDateTime(Keys::updaterLastCheckAttempt.key(), now);
    Logger::shared().info(QStringLiteral("User initiated an update check"));
    // Called last, so that an event the engine delivers at once on this thread lands on top of the
    // state set above instead of being overwritten by it.
    m_services.engine.checkForUpdates();
}

void UpdaterController::retry()
{
    set(m_updateErrorMessage, std::optional<QString>());
    // The callback survives when saving the open matters failed, so the update goes back to ready
    // without another download; the user still has to start the install again. In other cases the
    // whole check is repeated.
    if (m_installNow && m_pendingUpdateVersion) {
        set(m_phase, UpdatePhase::ready);
        return;
    }
    checkForUpdates();
}

void UpdaterController::deferUpdate(double seconds)
{
    // A critical update cannot be put off, and without a version there is nothing to tie the
    // deferral to.
    if (m_isCriticalUpdate || !m_pendingUpdateVersion)
        return;
    // Rounded to whole milliseconds: 1.5 seconds gives 1500, the default 86400 gives 86400000.
    const QDateTime end = m_services.clock.now().addMSecs(qint64(std::llround(seconds * 1000)));
    // Version and end time are stored together, so that applyStoredDeferral() can resume the
    // deferral after a restart and drop it for a different version.
    m_services.defaults.setString(Keys::updaterSnoozedVersion.key(), *m_pendingUpdateVersion);
    m_services.defaults.setDateTime(Keys::updaterSnoozedUntil.key(), end);
    set(m_reminderIsSnoozed, true);
    scheduleWake(end);
    Logger::shared().info(
        QStringLiteral("Update %1 deferred until %2").arg(*m_pendingUpdateVersion, end.toUTC().toString(Qt::ISODate)));
}

void UpdaterController::acknowledgeRecentUpdate()
{
    if (!m_recentlyUpdatedVersion)
        return;
    // This record is what evaluateLaunchVersion() compares with the running version; without it
    // the notice would return at the next launch.
    m_services.defaults.setString(Keys::updaterAcknowledgedVersion.key(), *m_recentlyUpdatedVersion);
    set(m_recentlyUpdatedVersion, std::optional<QString>());
}

void UpdaterController::setAutomaticCheckingEnabled(bool on)
{
    // The member behind automaticCheckingEnabled() is not set here; it changes only when the
    // engine reports the value to the observer from the constructor.
    m_services.engine.setAutomaticallyChecks(on);
    Logger::shared().info(QStringLiteral("Automatic update checks ") + stateWord(on));
}

void UpdaterController::setAutomaticDownloadsEnabled(bool on)
{
    // As with the checks, the visible flag follows from the engine's observer.
    m_services.engine.setAutomaticallyDownloads(on);
    Logger::shared().info(QStringLiteral("Automatic update downloads ") + stateWord(on));
}

void UpdaterController::setIncludeBetaUpdates(bool on)
{
    set(m_includeBetaUpdates, on);
    // Stored before the engine resets its cycle, because allowedChannels() reads the defaults and
    // not the member.
    m_services.defaults.setBool(Keys::updaterIncludeBetaUpdates.key(), on);
    m_services.engine.resetUpdateCycleAfterShortDelay();
    Logger::shared().info(QStringLiteral("Beta update channel ") + stateWord(on));
}

void UpdaterController::installAndRelaunch()
{
    // Also stops a second request while the first is still saving or installing, as the phase has
    // then moved on from ready.
    if (m_phase != UpdatePhase::ready)
        return;
    if (!m_installNow) {
        Logger::shared().warning(
            QStringLiteral("No install session of the update engine is active; reopening the standard update flow"));
        checkForUpdates();
        return;
    }
    set(m_phase, UpdatePhase::savingOpenMatters);
    set(m_updateErrorMessage, std::optional<QString>());
    // Saving is asynchronous, so the install continues in afterFlush() once the future ends; other
    // events can change the state meanwhile.
    whenFinished(this, m_services.editors.flushAllForUpdate(), [this](const QFuture<FlushResult> &flushed) {
        // A future that ended without a result, for instance a cancelled one, has nothing to read,
        // so it counts as a failed save.
        if (flushed.resultCount() == 0) {
            afterFlush(false,
                       FlushFailure{QStringLiteral("an open matter"),
                                    QStringLiteral("its pending changes could not be saved.")}
                           .description());
            return;
        }
        const FlushResult result = flushed.result();
        afterFlush(result.has_value(), result ? QString() : result.error().description());
    });
}

void UpdaterController::afterFlush(bool flushed, const QString &failure)
{
    // A failed save stops here, before the callback could relaunch the application and lose the
    // unsaved changes. m_installNow is kept, so retry() can return to ready.
    if (!flushed) {
        set(m_phase, UpdatePhase::failed);
        set(m_updateErrorMessage, std::optional(failure));
        countFailure(failure);
        Logger::shared().warning(QStringLiteral("Update relaunch blocked: ") + failure);
        return;
    }
    // Checked a second time because noUpdateFound() or downloadFailed() may have dropped the
    // callback while the matters were being saved. With it gone, retry() starts a new check.
    if (!m_installNow) {
        set(m_phase, UpdatePhase::failed);
        set(m_updateErrorMessage, std::optional(kExpiredSession));
        countFailure(kExpiredSession);
        Logger::shared().warning(
            QStringLiteral("The update engine's install session expired after the open matters were saved"));
        return;
    }
    // Recorded and synced before the install starts, since the process may end during it; the next
    // launch needs this version to judge the result.
    if (m_pendingUpdateVersion)
        m_services.defaults.setString(Keys::updaterAttemptedInstallVersion.key(), *m_pendingUpdateVersion);
    (void)m_services.defaults.sync();
    set(m_phase, UpdatePhase::installing);
    Logger::shared().info(QStringLiteral("Open matters saved; installing update ")
                          + m_pendingUpdateVersion.value_or(QStringLiteral("unknown")));
    // The call goes through a copy because an event raised during it may clear m_installNow, which
    // would destroy the function while it is running.
    const std::function<void()> installNow = m_installNow;
    installNow();
}

// ---- Deferral ----

void UpdaterController::clearDeferral()
{
    // Works equally with nothing scheduled or stored, so callers need not test first. It is also
    // what the wake runs when the deferral ends.
    if (m_snoozeWake) {
        m_snoozeWake->cancel();
        m_snoozeWake.reset();
    }
    set(m_reminderIsSnoozed, false);
    m_services.defaults.remove(Keys::updaterSnoozedVersion.key());
    m_services.defaults.remove(Keys::updaterSnoozedUntil.key());
}

void UpdaterController::scheduleWake(const QDateTime &end)
{
    // The same update can bring several events that each apply the deferral; without this, older
    // wakes would stay scheduled and could end a later deferral too early.
    if (m_snoozeWake)
        m_snoozeWake->cancel();
    // An end that has already passed gives a delay of 0, not a negative one.
    const qint64 delay = std::max<qint64>(0, m_services.clock.now().msecsTo(end));
    m_snoozeWake = m_services.clock.callAfter(std::chrono::milliseconds(delay), this, [this] { clearDeferral(); });
}

void UpdaterController::applyStoredDeferral()
{
    // Callers set the pending version and the critical flag first, as both are read here. A
    // critical update also discards a deferral stored earlier.
    if (m_isCriticalUpdate || !m_pendingUpdateVersion) {
        clearDeferral();
        return;
    }
    const std::optional<QString> version = m_services.defaults.stringValue(Keys::updaterSnoozedVersion.key());
    const std::optional<QDateTime> until = m_services.defaults.dateTimeValue(Keys::updaterSnoozedUntil.key());
    // A deferral holds for its own version only: one stored for 1.5.0 is dropped when 1.6.0 is
    // found. After a restart only the rest is waited for, so an 86400-second deferral resumed
    // after 3600 seconds has 82800 left.
    if (version == m_pendingUpdateVersion && until && *until > m_services.clock.now()) {
        set(m_reminderIsSnoozed, true);
        scheduleWake(*until);
        return;
    }
    clearDeferral();
}

// ---- Engine events ----

bool UpdaterController::downloadsAutomatically() const
{
    // Only a stored "no" counts as no.
    return m_services.engine.automaticInstallSetting().value_or(true);
}

QSet<QString> UpdaterController::allowedChannels()
{
    // Read from the defaults because the engine may ask from another thread, while the member
    // belongs to the main one. The default channel is not named: UpdateFeed::newestEntry() admits
    // it with an empty set too.
    if (m_services.defaults.boolValue(Keys::updaterIncludeBetaUpdates.key()).value_or(false))
        return {QStringLiteral("beta")};
    return {};
}

bool UpdaterController::supportsGentleScheduledReminders()
{
    return true;
}

bool UpdaterController::shouldShowScheduledUpdate(const UpdateItem &item, bool)
{
    // With no stored setting downloads count as automatic, so then only a critical update gives
    // true.
    return item.critical || !downloadsAutomatically();
}

void UpdaterController::updateFound(const UpdateItem &item)
{
    // Worked out on the calling thread before the hand-over; the item itself is copied into the
    // effect, since the reference may not last until a queued effect runs.
    const std::optional<QString> summary = plainTextSummary(item.releaseNotesHtml);
    const bool automatic = downloadsAutomatically();
    onMainThread([self = QPointer(this), item, summary, automatic] {
        if (!self)
            return;
        self->set(self->m_updateErrorMessage, std::optional<QString>());
        self->set(self->m_pendingUpdateVersion, std::optional(item.displayVersion));
        self->set(self->m_pendingUpdateSummary, summary);
        self->set(self->m_isCriticalUpdate, item.critical);
        // Without automatic downloads the phase is idle although an update is pending, so the
        // pending version, not the phase, tells whether one was found.
        self->set(self->m_phase, automatic ? UpdatePhase::downloading : UpdatePhase::idle);
        self->applyStoredDeferral();
        Logger::shared().info(QStringLiteral("Update engine found %1update %2")
                                  .arg(item.critical ? QStringLiteral("critical ") : QString(), item.displayVersion));
    });
}

void UpdaterController::noUpdateFound()
{
    onMainThread([self = QPointer(this)] {
        if (!self)
            return;
        self->set(self->m_phase, UpdatePhase::idle);
        self->set(self->m_pendingUpdateVersion, std::optional<QString>());
        self->set(self->m_pendingUpdateSummary, std::optional<QString>());
        self->set(self->m_isCriticalUpdate, false);
        // Dropped along with the version, so that a callback from an earlier cycle cannot be run
        // later.
        self->m_installNow = nullptr;
        self->clearDeferral();
        Logger::shared().info(QStringLiteral("Update engine found no update; the application is current"));
    });
}

void UpdaterController::downloadStarting(const UpdateItem &item)
{
    onMainThread([self = QPointer(this), version = item.displayVersion] {
        if (!self)
            return;
        self->set(self->m_phase, UpdatePhase::downloading);
        Logger::shared().info(QStringLiteral("Downloading update ") + version);
    });
}

void UpdaterController::downloadFinished(const UpdateItem &item)
{
    onMainThread([self = QPointer(this), version = item.displayVersion] {
        if (!self)
            return;
        // The extraction event sets the same phase, so when it follows directly, its set() emits
        // nothing.
        self->set(self->m_phase, UpdatePhase::preparing);
        Logger::shared().info(QStringLiteral("Downloaded update %1; preparing it").arg(version));
    });
}

void UpdaterController::extractionStarting(const UpdateItem &item)
{
    onMainThread([self = QPointer(this), version = item.displayVersion] {
        if (!self)
            return;
        self->set(self->m_phase, UpdatePhase::preparing);
        Logger::shared().info(QStringLiteral("Extracting update ") + version);
    });
}

bool UpdaterController::willInstallOnQuit(const UpdateItem &item, std::function<void()> installNow)
{
    onMainThread([self = QPointer(this), item, installNow = std::move(installNow)] {
        if (!self)
            return;
        // Stored before the phase turns ready: set() emits at once, and a listener that calls
        // installAndRelaunch() straight away must find the callback.
        self->m_installNow = installNow;
        self->set(self->m_pendingUpdateVersion, std::optional(item.displayVersion));
        self->set(self->m_isCriticalUpdate, item.critical);
        self->set(self->m_phase, UpdatePhase::ready);
        self->set(self->m_updateErrorMessage, std::optional<QString>());
        self->applyStoredDeferral();
        Logger::shared().info(QStringLiteral("Update %1 is ready to install").arg(item.displayVersion));
    });
    // Returned without waiting for the effect, which may still be queued.
    return true;
}

void UpdaterController::downloadFailed(const UpdateItem &item, const UpdateError &error)
{
    onMainThread([self = QPointer(this), version = item.displayVersion, description = error.description] {
        if (!self)
            return;
        const QString message = QStringLiteral("Download failed: ") + description;
        // A feed refused before any of it was trusted names no version.
        if (!version.isEmpty())
            self->set(self->m_pendingUpdateVersion, std::optional(version));
        self->set(self->m_phase, UpdatePhase::failed);
        self->set(self->m_updateErrorMessage, std::optional(message));
        // Without the callback, retry() runs a new check instead of returning to ready. The
        // failure is not counted here; cycleFinished() counts it if the cycle ends with an error,
        // so one cycle does not add two.
        self->m_installNow = nullptr;
        Logger::shared().warning(QStringLiteral("VelloxUpdater ") + message);
    });
}

void UpdaterController::cycleAborted(const UpdateError &error)
{
    const UpdateErrorOutcome outcome = classifyUpdateError(error);
    onMainThread([self = QPointer(this), outcome] {
        if (!self)
            return;
        switch (outcome.kind) {
        case UpdateErrorOutcome::Kind::none:
            return;
        case UpdateErrorOutcome::Kind::cancelled:
            // Cancelling does not discard an update that is ready: while the callback is held it
            // can still be installed.
            self->set(self->m_phase, self->m_installNow ? UpdatePhase::ready : UpdatePhase::idle);
            self->set(self->m_updateErrorMessage, std::optional<QString>());
            Logger::shared().info(QStringLiteral("The update engine's installation was deferred or cancelled"));
            return;
        case UpdateErrorOutcome::Kind::failure:
            // A failure is shown only if an update is pending or the user asked for the check. A
            // background check that fails with nothing pending, say without a network, goes back
            // to idle and is just logged.
            if (self->m_pendingUpdateVersion || self->m_manualCheckInProgress) {
                self->set(self->m_phase, UpdatePhase::failed);
                self->set(self->m_updateErrorMessage, std::optional(outcome.message));
            } else {
                self->set(self->m_phase, UpdatePhase::idle);
                self->set(self->m_updateErrorMessage, std::optional<QString>());
            }
            Logger::shared().warning(QStringLiteral("The update engine's update cycle aborted: ") + outcome.message);
            return;
        }
    });
}

void UpdaterController::cycleFinished(const std::optional<UpdateError> &error)
{
    const UpdateErrorOutcome outcome = classifyUpdateError(error);
    onMainThread([self = QPointer(this), outcome] {
        if (!self)
            return;
        UserDefaults &defaults = self->m_services.defaults;
        const QDateTime now = self->m_services.clock.now();
        // Replaces the time checkForUpdates() noted at the start, so the attempt date ends up as
        // the end of the cycle, whatever its outcome.
        self->set(self->m_lastCheckAttemptDate, std::optional(now));
        defaults.setDateTime(Keys::updaterLastCheckAttempt.key(), now);
        switch (outcome.kind) {
        case UpdateErrorOutcome::Kind::none:
            self->set(self->m_lastSuccessfulCheckDate, std::optional(now));
            defaults.setDateTime(Keys::updaterLastSuccessfulCheck.key(), now);
            self->set(self->m_consecutiveFailureCount, 0);
            defaults.setInteger(Keys::updaterConsecutiveFailures.key(), 0);
            defaults.remove(Keys::updaterLastError.key());
            break;
        case UpdateErrorOutcome::Kind::failure:
            self->countFailure(outcome.message);
            break;
        // Cancelling is neither success nor failure: the last successful check and the failure
        // count both stay as they were.
        case UpdateErrorOutcome::Kind::cancelled:
            break;
        }
        // Cleared only at the end of the cycle, because cycleAborted() depends on it; an abort
        // reported after this point would be treated as a background failure.
        self->m_manualCheckInProgress = false;
    });
}

void UpdaterController::nextCheckScheduled(double delaySeconds)
{
    onMainThread([self = QPointer(this), delaySeconds] {
        if (!self)
            return;
        // The delay counts from the moment the effect runs; 3600.5 seconds becomes 3600500
        // milliseconds.
        self->set(self->m_nextScheduledCheckDate,
                  std::optional(self->m_services.clock.now().addMSecs(qint64(std::llround(delaySeconds * 1000)))));
    });
}

void UpdaterController::willShowUpdate(bool willShow, const UpdateItem &item, bool)
{
    // The state is filled in only when the engine will not show the update itself.
    if (willShow)
        return;
    const std::optional<QString> summary = plainTextSummary(item.releaseNotesHtml);
    const bool automatic = downloadsAutomatically();
    onMainThread([self = QPointer(this), item, summary, automatic] {
        if (!self)
            return;
        self->set(self->m_pendingUpdateVersion, std::optional(item.displayVersion));
        self->set(self->m_pendingUpdateSummary, summary);
        self->set(self->m_isCriticalUpdate, item.critical);
        // Later phases are left alone, so an update that is already preparing or ready is not set
        // back to downloading.
        if (self->m_phase == UpdatePhase::idle || self->m_phase == UpdatePhase::checking)
            self->set(self->m_phase, automatic ? UpdatePhase::downloading : UpdatePhase::idle);
        self->applyStoredDeferral();
    });
}
