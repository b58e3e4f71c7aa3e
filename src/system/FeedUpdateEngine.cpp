#include "system/FeedUpdateEngine.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "platform/DialogService.h"
#include "system/UpdateArchive.h"
#include "system/VersionCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace Keys = UserDefaultKeys;

namespace {

UpdateError engineError(int code, const QString &description)
{
    return UpdateError{QLatin1String(UpdateErrorCodes::kDomain), code, description};
}

UpdateItem itemOf(const FeedEntry &entry)
{
    return UpdateItem{entry.version, entry.notesHtml.isEmpty() ? std::nullopt : std::optional(entry.notesHtml),
                      entry.critical};
}

constexpr auto kArchiveName = "update.zip";

// Points `root`/current at versions/<version>: a new link beside it, renamed over the old one.
tl::expected<void, QString> switchCurrentLink(const QString &root, const QString &version)
{
    const QString link = root + QStringLiteral("/current");
    const QString fresh = root + QLatin1Char('/') + temporaryItemName();
    const QByteArray target = QFile::encodeName(QStringLiteral("versions/") + version);
    if (::symlink(target.constData(), QFile::encodeName(fresh).constData()) != 0)
        return tl::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(QFile::encodeName(fresh).constData());
        return tl::unexpected(reason);
    }
    return {};
}

} // namespace

FeedUpdateEngine::FeedUpdateEngine(const Config &config, const Services &services, QObject *parent)
    : QObject(parent), m_config(config), m_services(services)
{ }

FeedUpdateEngine::~FeedUpdateEngine()
{
    if (m_scheduledCheck)
        m_scheduledCheck->cancel();
    if (m_reply)
        m_reply->abort();
    m_preparing.waitForFinished();
}

void FeedUpdateEngine::start(UpdateEngineDelegate &delegate, bool startUpdater)
{
    m_delegate = &delegate;
    if (!startUpdater || m_started)
        return;
    m_started = true;
    if (m_config.feedUrl.isEmpty() || m_config.publicKey.size() != 32) {
        Logger::shared().info(QStringLiteral("No update feed is configured; updates are not checked"));
        return;
    }
    setCanCheck(true);
    scheduleNextCheck();
}

void FeedUpdateEngine::observe(Observers observers)
{
    m_observers = std::move(observers);
    if (m_observers.canCheckForUpdates)
        m_observers.canCheckForUpdates(m_started && !m_cycleRunning && !m_config.feedUrl.isEmpty()
                                       && m_config.publicKey.size() == 32);
    if (m_observers.automaticallyChecks)
        m_observers.automaticallyChecks(
            m_services.defaults.boolValue(Keys::updaterAutomaticallyChecks.key()).value_or(true));
    if (m_observers.automaticallyDownloads)
        m_observers.automaticallyDownloads(automaticInstallSetting().value_or(true));
}

void FeedUpdateEngine::setCanCheck(bool can)
{
    if (m_observers.canCheckForUpdates)
        m_observers.canCheckForUpdates(can);
}

void FeedUpdateEngine::setAutomaticallyChecks(bool on)
{
    m_services.defaults.setBool(Keys::updaterAutomaticallyChecks.key(), on);
    if (m_observers.automaticallyChecks)
        m_observers.automaticallyChecks(on);
    scheduleNextCheck();
}

void FeedUpdateEngine::setAutomaticallyDownloads(bool on)
{
    m_services.defaults.setBool(Keys::updaterAutomaticallyUpdate.key(), on);
    if (m_observers.automaticallyDownloads)
        m_observers.automaticallyDownloads(on);
}

std::optional<bool> FeedUpdateEngine::automaticInstallSetting() const
{
    // A package-managed install downloads nothing.
    if (!canInstall())
        return false;
    return m_services.defaults.boolValue(Keys::updaterAutomaticallyUpdate.key());
}

void FeedUpdateEngine::resetUpdateCycleAfterShortDelay()
{
    if (!m_started || m_config.feedUrl.isEmpty())
        return;
    if (m_scheduledCheck)
        m_scheduledCheck->cancel();
    m_scheduledCheck = m_services.clock.callAfter(std::chrono::seconds(1), this, [this] { check(false); });
}

void FeedUpdateEngine::scheduleNextCheck()
{
    if (m_scheduledCheck)
        m_scheduledCheck->cancel();
    m_scheduledCheck.reset();
    if (!m_started || m_config.feedUrl.isEmpty()
        || !m_services.defaults.boolValue(Keys::updaterAutomaticallyChecks.key()).value_or(true))
        return;
    const QDateTime now = m_services.clock.now();
    const std::optional<QDateTime> last = m_services.defaults.dateTimeValue(Keys::updaterLastScheduledCheck.key());
    qint64 delay = last ? kCheckIntervalSeconds - last->secsTo(now) : 0;
    delay = std::clamp<qint64>(delay, 0, kCheckIntervalSeconds);
    if (m_delegate)
        m_delegate->nextCheckScheduled(double(delay));
    m_scheduledCheck = m_services.clock.callAfter(std::chrono::seconds(delay), this, [this] {
        m_services.defaults.setDateTime(Keys::updaterLastScheduledCheck.key(), m_services.clock.now());
        check(false);
        scheduleNextCheck();
    });
}

void FeedUpdateEngine::checkForUpdates()
{
    check(true);
}

void FeedUpdateEngine::check(bool userInitiated)
{
    if (!m_delegate || m_cycleRunning || m_config.feedUrl.isEmpty())
        return;
    if (!UpdateFeed::isAllowedUrl(m_config.feedUrl, m_config.testRun)) {
        abortCycle(
            engineError(UpdateErrorCodes::feedFailed, QStringLiteral("The update feed is not on an https address.")),
            userInitiated);
        return;
    }
    m_cycleRunning = true;
    setCanCheck(false);
    QUrl signatureUrl = m_config.feedUrl;
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
    fetch(m_config.feedUrl, [this, signatureUrl, userInitiated](std::optional<QByteArray> manifest, QString failure) {
        if (!manifest) {
            abortCycle(engineError(UpdateErrorCodes::feedFailed, failure), userInitiated);
            return;
        }
        fetch(signatureUrl, [this, manifest, userInitiated](std::optional<QByteArray> signature, QString reason) {
            if (!signature) {
                abortCycle(engineError(UpdateErrorCodes::feedFailed, reason), userInitiated);
                return;
            }
            feedArrived(*manifest, QByteArray::fromBase64(signature->trimmed()), userInitiated);
        });
    });
}

void FeedUpdateEngine::fetch(const QUrl &url, std::function<void(std::optional<QByteArray>, QString)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(30'000);
    QNetworkReply *reply = m_services.network.get(request);
    m_reply = reply;
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QIODevice::readyRead, reply, [reply, body] {
        body->append(reply->readAll());
        if (body->size() > kManifestLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, done = std::move(done)] {
        reply->deleteLater();
        body->append(reply->readAll());
        if (body->size() > kManifestLimit) {
            done(std::nullopt, QStringLiteral("The update feed's answer is too large."));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            done(std::nullopt, QStringLiteral("The update feed could not be reached: ") + reply->errorString());
            return;
        }
        done(*body, {});
    });
}

void FeedUpdateEngine::feedArrived(const QByteArray &manifest, const QByteArray &signature, bool userInitiated)
{
    // Nothing of a feed whose signature fails is trusted, not even the version it names.
    if (!UpdateFeed::verifySignature(manifest, signature, m_config.publicKey)) {
        failDownload(UpdateItem{},
                     engineError(UpdateErrorCodes::signatureInvalid,
                                 QStringLiteral("The update feed's signature is not valid.")),
                     {}, userInitiated);
        return;
    }
    const auto entries = UpdateFeed::parseManifest(manifest, m_config.testRun);
    if (!entries) {
        abortCycle(engineError(UpdateErrorCodes::feedFailed, entries.error().text()), userInitiated);
        return;
    }
    // A signed feed whose newest release is older than the running one is an old feed offered
    // again: nothing of it is installed.
    if (const auto newestAtAll = UpdateFeed::newestEntry(*entries, QString(), UpdateFeed::allChannels(*entries));
        newestAtAll && compareVersions(newestAtAll->version, m_config.runningVersion) < 0) {
        failDownload(itemOf(*newestAtAll),
                     engineError(UpdateErrorCodes::feedFailed,
                                 QStringLiteral("The update feed offers only versions older than the running %1; "
                                                "an old feed may have been replayed.")
                                     .arg(m_config.runningVersion)),
                     {}, userInitiated);
        return;
    }
    const std::optional<FeedEntry> newest =
        UpdateFeed::newestEntry(*entries, m_config.runningVersion, m_delegate->allowedChannels());
    if (!newest) {
        m_delegate->noUpdateFound();
        if (userInitiated) {
            showAlert(QStringLiteral("updates.up_to_date"), QStringLiteral("You're up to date"),
                      QStringLiteral("Vellox Devoz %1 is the newest version available.").arg(m_config.runningVersion));
        }
        finishCycle(engineError(UpdateErrorCodes::noUpdate, QStringLiteral("You're up to date.")));
        return;
    }
    const UpdateItem item = itemOf(*newest);
    m_delegate->updateFound(item);
    if (!canInstall()) {
        m_delegate->willShowUpdate(false, item, userInitiated);
        if (userInitiated) {
            showAlert(QStringLiteral("updates.available"), QStringLiteral("A new version is available"),
                      QStringLiteral("Vellox Devoz %1 is available. Install it with your system's package manager.")
                          .arg(item.displayVersion));
        }
        finishCycle(std::nullopt);
        return;
    }
    if (m_pendingInstall == item.displayVersion) {
        // Already unpacked: offered again for installing.
        const QPointer<FeedUpdateEngine> self(this);
        m_delegate->willInstallOnQuit(item, [self] {
            if (!self)
                return;
            self->m_relaunchRequested = true;
            if (self->m_services.quitApplication)
                self->m_services.quitApplication();
        });
        finishCycle(std::nullopt);
        return;
    }
    if (!userInitiated && !automaticInstallSetting().value_or(true)) {
        // The badge shows it; this engine has no prompt of its own for a scheduled check.
        m_delegate->willShowUpdate(false, item, false);
        finishCycle(std::nullopt);
        return;
    }
    download(*newest, item, userInitiated);
}

QString FeedUpdateEngine::versionFolder(const QString &version) const
{
    return m_config.downloadsDirectory + QLatin1Char('/') + version;
}

void FeedUpdateEngine::download(const FeedEntry &entry, const UpdateItem &item, bool userInitiated)
{
    const QString folder = versionFolder(entry.version);
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        failDownload(item, engineError(UpdateErrorCodes::downloadFailed, QStringLiteral("Couldn't create ") + folder),
                     folder, userInitiated);
        return;
    }
    auto file = std::make_shared<QFile>(folder + QLatin1Char('/') + QLatin1String(kArchiveName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        failDownload(
            item, engineError(UpdateErrorCodes::downloadFailed, QStringLiteral("Couldn't write ") + file->fileName()),
            folder, userInitiated);
        return;
    }
    m_delegate->downloadStarting(item);
    QNetworkRequest request(entry.archiveUrl);
    request.setTransferTimeout(60'000);
    QNetworkReply *reply = m_services.network.get(request);
    m_reply = reply;
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 limit = entry.size;
    connect(reply, &QIODevice::readyRead, reply, [reply, file, tooLarge, limit] {
        const QByteArray chunk = reply->readAll();
        if (file->size() + chunk.size() > limit) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        file->write(chunk);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, tooLarge, entry, item, folder, userInitiated] {
        reply->deleteLater();
        if (!*tooLarge && reply->error() == QNetworkReply::NoError)
            file->write(reply->readAll());
        file->close();
        if (*tooLarge) {
            failDownload(item,
                         engineError(UpdateErrorCodes::archiveInvalid,
                                     QStringLiteral("The downloaded update is larger than its signed size.")),
                         folder, userInitiated);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            failDownload(item, engineError(UpdateErrorCodes::downloadFailed, reply->errorString()), folder,
                         userInitiated);
            return;
        }
        m_delegate->downloadFinished(item);
        prepare(entry, item, file->fileName(), userInitiated);
    });
}

void FeedUpdateEngine::prepare(const FeedEntry &entry, const UpdateItem &item, const QString &archive,
                               bool userInitiated)
{
    m_delegate->extractionStarting(item);
    const QString destination = *m_config.installRoot + QStringLiteral("/versions/") + entry.version;
    const qint64 size = entry.size;
    const QByteArray digest = entry.sha256;
    const QString folder = versionFolder(entry.version);
    // The size and digest are checked before anything is unpacked.
    const QFuture<tl::expected<void, UserFacingError>> preparing =
        m_preparing.run([archive, size, digest, destination]() -> tl::expected<void, UserFacingError> {
            if (auto verified = UpdateArchive::verify(archive, size, digest); !verified)
                return verified;
            if (QFileInfo(destination).exists())
                QDir(destination).removeRecursively();
            return UpdateArchive::extract(archive, destination);
        });
    whenFinished(this, preparing, [this, item, folder, userInitiated](const auto &done) {
        const auto result = done.resultCount() > 0
            ? done.result()
            : tl::expected<void, UserFacingError>(
                tl::unexpected(UserFacingError{QStringLiteral("The update was not unpacked."), {}}));
        if (!result) {
            failDownload(item, engineError(UpdateErrorCodes::archiveInvalid, result.error().text()), folder,
                         userInitiated);
            return;
        }
        QDir(folder).removeRecursively();
        m_pendingInstall = item.displayVersion;
        const QPointer<FeedUpdateEngine> self(this);
        const bool delegateInstalls = m_delegate->willInstallOnQuit(item, [self] {
            if (!self)
                return;
            self->m_relaunchRequested = true;
            if (self->m_services.quitApplication)
                self->m_services.quitApplication();
        });
        if (!delegateInstalls && userInitiated) {
            showAlert(QStringLiteral("updates.ready"), QStringLiteral("An update is ready"),
                      QStringLiteral("Vellox Devoz %1 will be installed when you quit.").arg(item.displayVersion));
        }
        finishCycle(std::nullopt);
    });
}

void FeedUpdateEngine::failDownload(const UpdateItem &item, const UpdateError &error, const QString &stagedFolder,
                                    bool userInitiated)
{
    if (!stagedFolder.isEmpty())
        QDir(stagedFolder).removeRecursively();
    m_delegate->downloadFailed(item, error);
    if (userInitiated)
        showAlert(QStringLiteral("updates.failed"), QStringLiteral("Update failed"), error.description);
    finishCycle(error);
}

void FeedUpdateEngine::abortCycle(const UpdateError &error, bool userInitiated)
{
    Logger::shared().warning(QStringLiteral("Update check failed: ") + error.description);
    m_delegate->cycleAborted(error);
    if (userInitiated)
        showAlert(QStringLiteral("updates.failed"), QStringLiteral("Update check failed"), error.description);
    finishCycle(error);
}

void FeedUpdateEngine::finishCycle(const std::optional<UpdateError> &error)
{
    m_cycleRunning = false;
    setCanCheck(true);
    m_delegate->cycleFinished(error);
}

void FeedUpdateEngine::showAlert(const QString &identifier, const QString &title, const QString &message)
{
    if (!m_services.dialogs)
        return;
    AlertRequest request;
    request.identifier = identifier;
    request.title = title;
    request.message = message;
    request.buttons = {{QStringLiteral("OK"), AlertButton::Role::normal}};
    m_services.dialogs->alert(request, this, [](int) {});
}

void FeedUpdateEngine::installPendingOnQuit()
{
    if (!m_pendingInstall || !m_config.installRoot)
        return;
    const QString version = *m_pendingInstall;
    m_pendingInstall.reset();
    const auto switched = switchCurrentLink(*m_config.installRoot, version);
    if (!switched) {
        Logger::shared().error(QStringLiteral("Couldn't install update %1: %2").arg(version, switched.error()));
        return;
    }
    Logger::shared().info(QStringLiteral("Installed update ") + version);
    if (!m_relaunchRequested || !m_services.launchDetached)
        return;
    const QString program = *m_config.installRoot + QStringLiteral("/current/") + m_config.executablePath;
    if (m_services.launchDetached(program, {}))
        Logger::shared().info(QStringLiteral("Relaunching ") + program);
    else
        Logger::shared().error(QStringLiteral("Couldn't relaunch ") + program);
}
