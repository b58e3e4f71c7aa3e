#include "ui/workspace/MatterSession.h"

#include "app/state/AppRouter.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterFileSupport.h"
#include "matters/RecentMattersService.h"
#include "platform/DialogService.h"
#include "records/MatterAction.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/MissedRemindersService.h"
#include "ui/workspace/model/MatterViewModel.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QGuiApplication>
#include <QPromise>
#include <QVariant>

namespace {

bool allowsReminders(NotificationAuthorizationStatus status)
{
    return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional;
}

QString holderText(const MatterLockManager::LockInfo &lock)
{
    return lock.username + QStringLiteral(" on ") + lock.hostname;
}

// The final save (unless skipped) and the lock release, once the lock being taken has been taken.
// Holds the model and the folder until the release; needs nothing of the window.
QFuture<void> finishSession(const std::shared_ptr<MatterViewModel> &model, MatterLockManager &locks,
                            const QString &folder, bool skipFlush,
                            const QFuture<MatterLockManager::AcquireResult> &acquiring)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const auto release = [model, &locks, folder, done] {
        whenFinished(&locks, locks.releaseLock(folder), [model, done](const QFuture<void> &) { done->finish(); });
    };
    const auto afterAcquire = [&locks, acquiring, release] {
        if (acquiring.isFinished())
            release();
        else
            whenFinished(&locks, acquiring, [release](const auto &) { release(); });
    };
    if (!skipFlush && model->hasPendingChanges()) {
        // Its outcome is the model's to record; nothing is shown once the window has gone.
        whenFinished(&locks, model->flushPendingChangesForUpdate(), [afterAcquire](const auto &) { afterAcquire(); });
    } else {
        afterAcquire();
    }
    return done->future();
}

} // namespace

MatterSession::MatterSession(std::shared_ptr<MatterViewModel> model, const Services &services,
                             const QString &matterFolder, std::function<void()> onRequestClose, QObject *parent)
    : QObject(parent), m_model(std::move(model)), m_services(services), m_folder(matterFolder),
      m_onRequestClose(std::move(onRequestClose))
{
    connect(&m_services.hub, &NotificationHub::matterLockLost, this, &MatterSession::handleLockLost);
    connect(m_model.get(), &MatterViewModel::matterFolderRenamed, this, &MatterSession::followRename);
    if (isOwnWindow()) {
        connect(&m_services.openWindows, &OpenMatterWindowsRegistry::pendingSectionsChanged, this,
                &MatterSession::selectPendingSectionFromRegistry);
    } else {
        connect(&m_services.hub, &NotificationHub::closeMatterRequest, this, &MatterSession::requestClose);
        connect(&m_services.hub, &NotificationHub::refreshMatterDocumentsRequest, this,
                [this] { (void)m_model->refreshGeneratedDocuments(); });
        connect(&m_services.hub, &NotificationHub::emailMatterClientRequest, this,
                [this] { (void)m_model->executeAction(MatterAction::emailClient); });
    }
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && hasCalendar())
                readAuthorizationStatus();
        });
    }
}

MatterSession::~MatterSession()
{
    if (m_reminderCheck)
        m_reminderCheck->cancel();
}

QString MatterSession::reconcileReason()
{
    return QStringLiteral("matterView.appear");
}

bool MatterSession::hasCalendar() const
{
    const auto &matterTemplate = m_model->matterTemplate();
    return matterTemplate && matterTemplate->calendar.has_value();
}

bool MatterSession::supportsIntake() const
{
    const auto &matterTemplate = m_model->matterTemplate();
    if (!matterTemplate)
        return false;
    if (matterTemplate->features)
        return matterTemplate->hasFeature(QStringLiteral("document_intake")).value_or(false);
    return matterTemplate->field(QStringLiteral("deceased.full_name")).has_value();
}

// ---- Opening ----

QFuture<void> MatterSession::start()
{
    if (m_services.editors.add)
        m_services.editors.add(*m_model);
    return chainOnContext(this, load(), [this] {
        if (hasCalendar()) {
            m_showingInspector =
                m_services.defaults.boolValue(UserDefaultKeys::matterCriticalDatesInspectorVisible.key())
                    .value_or(true);
            emit inspectorChanged();
        }
        selectPendingSection();
        return QtFuture::makeReadyFuture();
    });
}

QFuture<void> MatterSession::load()
{
    m_viewOpenedAt = m_services.clock.now();
    return chainOnContext(this, m_model->load(m_folder), [this] { return startSessionAfterLoad(); });
}

QFuture<void> MatterSession::retryLoad()
{
    m_model->clearError();
    return load();
}

void MatterSession::retrySave()
{
    (void)m_model->save(false);
}

void MatterSession::dismissLoadError()
{
    m_model->clearError();
}

QFuture<void> MatterSession::startSessionAfterLoad()
{
    if (!isOwnWindow())
        m_services.setActiveMatterModel(m_model.get());
    if (m_model->error()) {
        Logger::shared().info(QStringLiteral("Skipping lock acquisition — matter load failed for ")
                              + MatterFileSupport::lastPathComponent(m_folder));
        return QtFuture::makeReadyFuture();
    }
    if (const auto &metadata = m_model->metadata()) {
        m_services.recentMatters.recordOpened(m_folder, RecentMattersService::MatterSummary::from(*metadata));
        if (!metadata->matterNumber.isEmpty())
            m_services.missedReminders.dismissAll(metadata->matterNumber);
    }
    m_acquire =
        m_services.locks.acquireLock(m_folder, WorkspaceServices::writeRoot(m_services.configuration, m_folder));
    return continueOnContext(this, m_acquire,
                             [this](const MatterLockManager::AcquireResult &result) { postLoadChecks(result); });
}

void MatterSession::postLoadChecks(const MatterLockManager::AcquireResult &result)
{
    m_lockFailure.reset();
    if (!result) {
        // Not locked by us, and nobody else holds it: editable, with the reason shown.
        m_lockFailure = result.error().description();
        setLockState(false, std::nullopt);
    } else {
        setLockState(!result->has_value(), *result);
    }
    m_lockReleasedForInactivity = false;
    m_strandedEditsLockHolder.reset();
    emit lockStateChanged();
    if (!m_hasLoadedSession) {
        m_hasLoadedSession = true;
        emit hasLoadedSessionChanged();
    }
    if (m_deferredDrop) {
        const QStringList files = *std::exchange(m_deferredDrop, std::nullopt);
        if (supportsIntake() && !m_model->isReadOnly())
            emit intakeRequested(files);
    }
    scheduleReminderCheck();
}

void MatterSession::setLockState(bool held, const std::optional<LockInfo> &conflict)
{
    m_isLockHeld = held;
    m_lockConflict = conflict;
    if (m_model->isReadOnly() != conflict.has_value())
        m_model->setReadOnly(conflict.has_value());
}

void MatterSession::scheduleReminderCheck()
{
    if (!hasCalendar() || !m_model->compiledCalendar())
        return;
    if (m_reminderCheck)
        m_reminderCheck->cancel();
    m_reminderCheck = m_services.clock.callAfter(kReminderCheckDelay, this, [this] {
        readAuthorizationStatus();
        if (m_authStatus && allowsReminders(*m_authStatus))
            (void)m_services.reminders.requestReconcile(reconcileReason());
    });
}

void MatterSession::readAuthorizationStatus()
{
    setAuthStatus(m_services.reminders.authorizationStatus());
}

void MatterSession::setAuthStatus(NotificationAuthorizationStatus status)
{
    if (m_authStatus == status)
        return;
    m_authStatus = status;
    emit notificationAuthStatusChanged();
}

void MatterSession::selectPendingSection()
{
    std::optional<MatterSection> section;
    if (isOwnWindow()) {
        const QString number = m_model->metadata() ? m_model->metadata()->matterNumber : QString();
        section = m_services.openWindows.consumePendingSection(number);
    } else {
        section = m_services.router.consumePendingSection(m_folder);
    }
    if (section && *section != m_model->selectedSection())
        m_model->setSelectedSection(*section);
}

void MatterSession::selectPendingSectionFromRegistry()
{
    const QString number = m_model->metadata() ? m_model->metadata()->matterNumber : QString();
    if (!m_services.openWindows.pendingSections().contains(number))
        return;
    selectPendingSection();
}

void MatterSession::dropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (!m_hasLoadedSession) {
        QStringList waiting = m_deferredDrop.value_or(QStringList{});
        waiting.append(files);
        m_deferredDrop = waiting;
        return;
    }
    if (supportsIntake() && !m_model->isReadOnly())
        emit intakeRequested(files);
}

// ---- Inspector ----

void MatterSession::toggleCriticalDatesInspector()
{
    m_showingInspector = !m_showingInspector;
    m_services.defaults.setBool(UserDefaultKeys::matterCriticalDatesInspectorVisible.key(), m_showingInspector);
    emit inspectorChanged();
}

void MatterSession::showCriticalDates()
{
    if (m_showingInspector)
        return;
    m_showingInspector = true;
    emit inspectorChanged();
}

// ---- The lock lost, the folder renamed ----

void MatterSession::handleLockLost(const QVariantMap &userInfo)
{
    const QVariant path = userInfo.value(QLatin1String(NotificationHub::kFolderPathKey));
    if (path.typeId() != QMetaType::QString || path.toString() != m_folder)
        return;
    const QVariant lock = userInfo.value(QLatin1String(NotificationHub::kLockInfoKey));
    if (!lock.canConvert<LockInfo>() || lock.metaType() != QMetaType::fromType<LockInfo>())
        return;
    const LockInfo holder = lock.value<LockInfo>();
    m_lockReleasedForInactivity = false;
    setLockState(false, holder);
    m_model->cancelPendingAutoSave();
    if (m_model->hasUnsavedChanges())
        m_strandedEditsLockHolder = holderText(holder);
    emit lockStateChanged();
}

void MatterSession::followRename(const QString &from, const QString &to)
{
    if (from != m_folder)
        return;
    m_folder = to;
    // The lock file moved with the folder: the heartbeat, the release and the lost-lock match follow.
    m_services.locks.lockMoved(from, to);
    if (isOwnWindow()) {
        if (const auto &metadata = m_model->metadata())
            m_services.openWindows.windowShowsFolder(metadata->matterNumber, to);
    } else {
        AppRouter &router = m_services.router;
        if (auto route = router.workspace(); route && route->folder == from) {
            route->folder = to;
            router.setWorkspace(route);
        }
    }
    emit matterFolderChanged();
}

// ---- Closing ----

void MatterSession::requestClose()
{
    if (m_tornDown || m_closing)
        return;
    if (m_model->isExecutingAction()) {
        askToClose(kOperationInProgressAlert, QStringLiteral("An operation is in progress"),
                   QStringLiteral("Closing now may interrupt the current operation. Are you sure?"),
                   QStringLiteral("Close Anyway"), QStringLiteral("Cancel"), [this] {
                       m_model->cancelCurrentAction();
                       close();
                   });
        return;
    }
    if (m_model->isReadOnly() && m_model->hasUnsavedChanges()) {
        const QString holder = m_strandedEditsLockHolder.value_or(QStringLiteral("Another computer"));
        askToClose(kStrandedEditsAlert, QStringLiteral("Discard unsaved edits?"),
                   holder
                       + QStringLiteral(" took over this matter, so your latest edits can't be saved. Closing "
                                        "discards them — to keep them, take the lock back first."),
                   QStringLiteral("Discard Changes and Close"), QStringLiteral("Keep Viewing"),
                   [this] { discardChangesAndClose(); });
        return;
    }
    if (!m_model->hasPendingChanges()) {
        close();
        return;
    }
    // One save before closing at a time: a second request while it runs is dropped.
    if (m_isFlushingBeforeClose)
        return;
    m_isFlushingBeforeClose = true;
    whenFinished(this, m_model->flushPendingChangesForUpdate(), [this](const QFuture<bool> &flushed) {
        m_isFlushingBeforeClose = false;
        if (flushed.resultCount() > 0 && flushed.result()) {
            close();
            return;
        }
        askToClose(kSaveFailedAlert, QStringLiteral("Couldn't save your latest changes"),
                   QStringLiteral("The save failed or timed out, so closing now would lose your most recent edits. "
                                  "Keep editing to retry from the save-error banner, or discard the unsaved changes "
                                  "and close."),
                   QStringLiteral("Discard Changes and Close"), QStringLiteral("Keep Editing"),
                   [this] { discardChangesAndClose(); });
    });
}

void MatterSession::askToClose(const char *identifier, const QString &title, const QString &message,
                               const QString &destructive, const QString &cancel, std::function<void()> confirmed)
{
    AlertRequest request;
    request.identifier = QLatin1String(identifier);
    request.style = AlertRequest::Style::warning;
    request.title = title;
    request.message = message;
    request.buttons = {{destructive, AlertButton::Role::destructive}, {cancel, AlertButton::Role::cancel}};
    m_services.dialogs.alert(request, this, [confirmed = std::move(confirmed)](int button) {
        if (button == 0)
            confirmed();
    });
}

void MatterSession::discardChangesAndClose()
{
    m_skipFlushOnDisappear = true;
    close();
}

void MatterSession::close()
{
    m_closing = true;
    if (m_onRequestClose) {
        m_onRequestClose();
        return;
    }
    m_services.router.setWorkspace(std::nullopt);
}

QFuture<void> MatterSession::tearDown()
{
    if (m_tornDown)
        return QtFuture::makeReadyFuture();
    m_tornDown = true;
    if (m_reminderCheck)
        m_reminderCheck->cancel();
    m_reminderCheck.reset();
    if (m_services.editors.remove)
        m_services.editors.remove(*m_model);
    m_model->cancelCurrentAction();
    if (!isOwnWindow() && m_services.activeMatterModel() == m_model.get())
        m_services.setActiveMatterModel(nullptr);
    return finishSession(m_model, m_services.locks, m_folder, m_skipFlushOnDisappear, m_acquire);
}
