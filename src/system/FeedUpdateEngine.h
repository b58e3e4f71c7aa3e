#pragma once

#include "foundation/time/Clock.h"
#include "system/UpdateEngine.h"
#include "system/UpdateFeed.h"

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/errors/UserFacingError.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

class DialogService;
class QNetworkAccessManager;
class QNetworkReply;
class UserDefaults;

// The update engine over a signed feed: fetches the manifest and its detached Ed25519 signature,
// picks the newest release above the running one on the accepted channels, downloads its archive
// into Updates/<version>/, checks its size and SHA-256, unpacks it into <install root>/versions/
// <version> and, when the application quits, points <install root>/current at it (a new link
// renamed over the old one) and, when asked, starts the new executable. Nothing is unpacked or
// installed from a feed whose signature does not verify. Without an install root (a package-managed
// install) it only checks. Scheduled checks run every 24 hours. Main thread.
class FeedUpdateEngine final
    : public QObject
    , public UpdateEngine
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedUpdateEngine)

public:
    static constexpr qint64 kCheckIntervalSeconds = 24 * 60 * 60;
    static constexpr qint64 kManifestLimit = 1024 * 1024;

    struct Config
    {
        // The manifest's address; the signature is at the same address followed by ".sig" (base64).
        // Empty: no feed, nothing can be checked.
        QUrl feedUrl;
        // The raw 32-byte Ed25519 public key the manifest is signed with.
        QByteArray publicKey;
        QString runningVersion;
        // Where downloads are staged (Updates/ in the application's folder).
        QString downloadsDirectory;
        // The folder holding versions/ and the `current` link; none: check only.
        std::optional<QString> installRoot;
        // The executable inside a version folder ("bin/vellox").
        QString executablePath;
        // A test run: http on 127.0.0.1 is accepted.
        bool testRun = false;
    };

    struct Services
    {
        QNetworkAccessManager &network;
        UserDefaults &defaults;
        Clock &clock;
        // The user check's dialogs; none shows nothing.
        DialogService *dialogs = nullptr;
        // The application's normal quit (every window saves and releases its lock).
        std::function<void()> quitApplication;
        // Starts `program` detached; false when it could not be started.
        std::function<bool(const QString &program, const QStringList &arguments)> launchDetached;
    };

    FeedUpdateEngine(const Config &config, const Services &services, QObject *parent = nullptr);
    ~FeedUpdateEngine() override;

    void start(UpdateEngineDelegate &delegate, bool startUpdater) override;
    void checkForUpdates() override;
    void observe(Observers observers) override;
    void setAutomaticallyChecks(bool on) override;
    void setAutomaticallyDownloads(bool on) override;
    void resetUpdateCycleAfterShortDelay() override;
    std::optional<bool> automaticInstallSetting() const override;

    // Called once the application has torn its windows down: switches `current` to the update that
    // waits (if any) and, when the install was asked for, starts the new executable.
    void installPendingOnQuit();
    // Where a user check's outcome is told (the main window's dialogs); none shows nothing.
    void setDialogs(DialogService *dialogs) { m_services.dialogs = dialogs; }

    bool canInstall() const { return m_config.installRoot.has_value(); }
    // The update that will be installed when the application quits.
    const std::optional<QString> &pendingInstallVersion() const { return m_pendingInstall; }

private:
    enum class Step {
        feed,
        signature
    };

    void check(bool userInitiated);
    void fetch(const QUrl &url, std::function<void(std::optional<QByteArray>, QString)> done);
    void feedArrived(const QByteArray &manifest, const QByteArray &signature, bool userInitiated);
    void download(const FeedEntry &entry, const UpdateItem &item, bool userInitiated);
    void prepare(const FeedEntry &entry, const UpdateItem &item, const QString &archive, bool userInitiated);
    void failDownload(const UpdateItem &item, const UpdateError &error, const QString &stagedFolder,
                      bool userInitiated);
    void abortCycle(const UpdateError &error, bool userInitiated);
    void finishCycle(const std::optional<UpdateError> &error);
    void setCanCheck(bool can);
    void scheduleNextCheck();
    void showAlert(const QString &identifier, const QString &title, const QString &message);
    QString versionFolder(const QString &version) const;

    Config m_config;
    Services m_services;
    UpdateEngineDelegate *m_delegate = nullptr;
    bool m_started = false;
    bool m_cycleRunning = false;
    Observers m_observers;
    ScheduledCallPtr m_scheduledCheck;
    std::optional<QString> m_pendingInstall;
    bool m_relaunchRequested = false;
    QPointer<QNetworkReply> m_reply;
    // The check and unpacking of a download, on a worker; finished (not cancelled) when the engine
    // goes. Last, so that it stops the work before the members it reaches go.
    FutureSynchronizer m_preparing;
};
