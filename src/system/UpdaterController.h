#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/time/Clock.h"
#include "system/UpdateEngine.h"
#include "system/UpdateEvents.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class OpenMatterEditorRegistry;
class UserDefaults;

// The step the software updater is at.
enum class UpdatePhase {
    idle,
    checking,
    downloading,
    preparing,
    ready,
    savingOpenMatters,
    installing,
    failed
};

template <>
struct EnumCoding<UpdatePhase>
{
    static constexpr auto table = RawValueTable<UpdatePhase, 8>({{
        {UpdatePhase::idle, "idle"},
        {UpdatePhase::checking, "checking"},
        {UpdatePhase::downloading, "downloading"},
        {UpdatePhase::preparing, "preparing"},
        {UpdatePhase::ready, "ready"},
        {UpdatePhase::savingOpenMatters, "savingOpenMatters"},
        {UpdatePhase::installing, "installing"},
        {UpdatePhase::failed, "failed"},
    }});
};

// The application's one window onto software updates: drives the update engine, turns its events
// into a small state the badge, the settings and the Help menu show, saves every open matter before
// an install, notices at the next launch whether an install took, defers a non-critical update's
// reminder, and keeps its dates and failure count in the per-user defaults. Main thread; the
// engine's events may come from any thread and reach the state only on this one.
class UpdaterController final
    : public QObject
    , private UpdateEngineDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdaterController)

public:
    struct Services
    {
        UpdateEngine &engine;
        OpenMatterEditorRegistry &editors;
        UserDefaults &defaults;
        Clock &clock;
    };

    struct Options
    {
        // The running version; empty reads as "0.0.0".
        QString runningVersion;
        // Whether the engine starts its scheduled checks (not in unit tests).
        bool startUpdater = true;
    };

    static constexpr double kDefaultDeferralSeconds = 86400;

    UpdaterController(const Services &services, const Options &options, QObject *parent = nullptr);
    ~UpdaterController() override;

    UpdatePhase phase() const { return m_phase; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    const std::optional<QString> &pendingUpdateVersion() const { return m_pendingUpdateVersion; }
    const std::optional<QString> &pendingUpdateSummary() const { return m_pendingUpdateSummary; }
    const std::optional<QString> &updateErrorMessage() const { return m_updateErrorMessage; }
    bool isCriticalUpdate() const { return m_isCriticalUpdate; }
    bool reminderIsSnoozed() const { return m_reminderIsSnoozed; }
    const std::optional<QString> &recentlyUpdatedVersion() const { return m_recentlyUpdatedVersion; }
    bool automaticCheckingEnabled() const { return m_automaticCheckingEnabled; }
    bool automaticDownloadsEnabled() const { return m_automaticDownloadsEnabled; }
    bool includeBetaUpdates() const { return m_includeBetaUpdates; }
    const std::optional<QDateTime> &lastSuccessfulCheckDate() const { return m_lastSuccessfulCheckDate; }
    const std::optional<QDateTime> &lastCheckAttemptDate() const { return m_lastCheckAttemptDate; }
    const std::optional<QDateTime> &nextScheduledCheckDate() const { return m_nextScheduledCheckDate; }
    int consecutiveFailureCount() const { return m_consecutiveFailureCount; }
    const QString &runningVersion() const { return m_runningVersion; }

    // One line for the phase ("Downloading 1.4.0", "1.4.0 is ready to install", ...).
    QString statusText() const;

    void checkForUpdates();
    void retry();
    void deferUpdate(double seconds);
    void acknowledgeRecentUpdate();
    void setAutomaticCheckingEnabled(bool on);
    void setAutomaticDownloadsEnabled(bool on);
    void setIncludeBetaUpdates(bool on);
    // Saves every open matter, then installs the waiting update and relaunches.
    void installAndRelaunch();

signals:
    // Any of the values above changed.
    void changed();

private:
    // UpdateEngineDelegate
    void updateFound(const UpdateItem &item) override;
    void noUpdateFound() override;
    void downloadStarting(const UpdateItem &item) override;
    void downloadFinished(const UpdateItem &item) override;
    void extractionStarting(const UpdateItem &item) override;
    bool willInstallOnQuit(const UpdateItem &item, std::function<void()> installNow) override;
    void downloadFailed(const UpdateItem &item, const UpdateError &error) override;
    void cycleAborted(const UpdateError &error) override;
    void cycleFinished(const std::optional<UpdateError> &error) override;
    void nextCheckScheduled(double delaySeconds) override;
    QSet<QString> allowedChannels() override;
    bool supportsGentleScheduledReminders() override;
    bool shouldShowScheduledUpdate(const UpdateItem &item, bool immediateFocus) override;
    void willShowUpdate(bool willShow, const UpdateItem &item, bool userInitiated) override;

    // Runs `effect` on this object's thread: now when called there, else queued.
    void onMainThread(std::function<void()> effect);
    bool downloadsAutomatically() const;

    void evaluateLaunchVersion();
    void countFailure(const QString &message);
    void clearDeferral();
    void scheduleWake(const QDateTime &end);
    void applyStoredDeferral();
    void afterFlush(bool flushed, const QString &failure);

    template <typename T>
    void set(T &member, const T &value);

    Services m_services;
    QString m_runningVersion;

    UpdatePhase m_phase = UpdatePhase::idle;
    bool m_canCheckForUpdates = false;
    std::optional<QString> m_pendingUpdateVersion;
    std::optional<QString> m_pendingUpdateSummary;
    std::optional<QString> m_updateErrorMessage;
    bool m_isCriticalUpdate = false;
    bool m_reminderIsSnoozed = false;
    std::optional<QString> m_recentlyUpdatedVersion;
    bool m_automaticCheckingEnabled = false;
    bool m_automaticDownloadsEnabled = false;
    bool m_includeBetaUpdates = false;
    std::optional<QDateTime> m_lastSuccessfulCheckDate;
    std::optional<QDateTime> m_lastCheckAttemptDate;
    std::optional<QDateTime> m_nextScheduledCheckDate;
    int m_consecutiveFailureCount = 0;

    std::function<void()> m_installNow;
    bool m_manualCheckInProgress = false;
    ScheduledCallPtr m_snoozeWake;
};
