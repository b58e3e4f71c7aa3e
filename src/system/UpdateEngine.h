#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// One update offered by the feed, as the engine reports it.
struct UpdateItem
{
    QString displayVersion;
    // The release notes as HTML; none when the feed gives none.
    std::optional<QString> releaseNotesHtml;
    bool critical = false;
};

// A failure (or a non-failure outcome) the engine reports: its domain, code and the text a person reads.
struct UpdateError
{
    QString domain;
    int code = 0;
    QString description;
};

// The engine's own error domain and the codes the updater tells apart.
namespace UpdateErrorCodes {
inline constexpr auto kDomain = "VelloxUpdater";
inline constexpr int noUpdate = 1001;
inline constexpr int installationCanceled = 4007;
inline constexpr int installationPostponed = 4008;
// Failures of the feed engine itself.
inline constexpr int feedFailed = 2001;
inline constexpr int signatureInvalid = 3001;
inline constexpr int downloadFailed = 2002;
inline constexpr int archiveInvalid = 3002;
inline constexpr int installFailed = 4005;
} // namespace UpdateErrorCodes

// What the engine tells the one who drives it. Any method may be called on any thread; those that
// return an answer are answered at once on the calling thread.
class UpdateEngineDelegate
{
public:
    virtual ~UpdateEngineDelegate() = default;

    virtual void updateFound(const UpdateItem &item) = 0;
    virtual void noUpdateFound() = 0;
    virtual void downloadStarting(const UpdateItem &item) = 0;
    virtual void downloadFinished(const UpdateItem &item) = 0;
    virtual void extractionStarting(const UpdateItem &item) = 0;
    // A verified, extracted update waits to be installed when the application quits; `installNow`
    // installs it at once and relaunches. The answer says whether the delegate takes charge of
    // calling `installNow` (true), or the engine shows its own prompt.
    virtual bool willInstallOnQuit(const UpdateItem &item, std::function<void()> installNow) = 0;
    virtual void downloadFailed(const UpdateItem &item, const UpdateError &error) = 0;
    virtual void cycleAborted(const UpdateError &error) = 0;
    virtual void cycleFinished(const std::optional<UpdateError> &error) = 0;
    virtual void nextCheckScheduled(double delaySeconds) = 0;
    // The channels besides the default ("") one that the user accepts.
    virtual QSet<QString> allowedChannels() = 0;
    virtual bool supportsGentleScheduledReminders() = 0;
    // Whether the engine's own prompts should show an update found by a scheduled check.
    virtual bool shouldShowScheduledUpdate(const UpdateItem &item, bool immediateFocus) = 0;
    // Whether the engine's own prompts will show `item` (false: the delegate shows it).
    virtual void willShowUpdate(bool willShow, const UpdateItem &item, bool userInitiated) = 0;
};

// The software-update engine: finds, downloads, verifies and installs updates and reports every step
// to its delegate. Main thread.
class UpdateEngine
{
public:
    struct Observers
    {
        std::function<void(bool)> canCheckForUpdates;
        std::function<void(bool)> automaticallyChecks;
        std::function<void(bool)> automaticallyDownloads;
    };

    virtual ~UpdateEngine() = default;

    // Takes the delegate (kept for the engine's life) and, when `startUpdater` is true, starts the
    // scheduled checks.
    virtual void start(UpdateEngineDelegate &delegate, bool startUpdater) = 0;
    // A check the user asked for, with the engine's own dialogs for its outcome.
    virtual void checkForUpdates() = 0;
    // Each observer is called at once with the current value and again on every change.
    virtual void observe(Observers observers) = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;
    // Starts the update cycle again shortly (the accepted channels changed).
    virtual void resetUpdateCycleAfterShortDelay() = 0;
    // The engine's own stored answer to whether it installs updates automatically; none when unset.
    virtual std::optional<bool> automaticInstallSetting() const = 0;
};
