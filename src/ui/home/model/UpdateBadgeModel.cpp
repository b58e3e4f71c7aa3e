#include "ui/home/model/UpdateBadgeModel.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "platform/Clipboard.h"

#include <QPointer>

UpdateBadgeModel::UpdateBadgeModel(const Services &services, QObject *parent) : QObject(parent), m_services(services)
{
    connect(&m_services.updater, &UpdaterController::changed, this, &UpdateBadgeModel::changed);
}

UpdateBadgeModel::~UpdateBadgeModel() = default;

UpdateBadgeModel::DisplayState UpdateBadgeModel::displayState(UpdatePhase phase, bool reminderIsSnoozed,
                                                              bool isCritical, bool recentlyUpdated)
{
    switch (phase) {
    case UpdatePhase::savingOpenMatters:
        return DisplayState::saving;
    case UpdatePhase::installing:
        return DisplayState::installing;
    case UpdatePhase::failed:
        return DisplayState::error;
    default:
        break;
    }
    // A critical update is never hidden by a snooze.
    const bool suppressed = reminderIsSnoozed && !isCritical;
    if (suppressed || phase == UpdatePhase::idle || phase == UpdatePhase::checking)
        return recentlyUpdated ? DisplayState::updated : DisplayState::hidden;
    switch (phase) {
    case UpdatePhase::downloading:
        return DisplayState::downloading;
    case UpdatePhase::preparing:
        return DisplayState::preparing;
    default:
        return DisplayState::ready;
    }
}

UpdateBadgeModel::DisplayState UpdateBadgeModel::displayState() const
{
    const UpdaterController &updater = m_services.updater;
    return displayState(updater.phase(), updater.reminderIsSnoozed(), updater.isCriticalUpdate(),
                        updater.recentlyUpdatedVersion().has_value());
}

bool UpdateBadgeModel::isCritical() const
{
    return m_services.updater.isCriticalUpdate();
}

QString UpdateBadgeModel::pendingVersion() const
{
    return m_services.updater.pendingUpdateVersion().value_or(QStringLiteral("latest"));
}

QString UpdateBadgeModel::updatedVersion() const
{
    const UpdaterController &updater = m_services.updater;
    return updater.recentlyUpdatedVersion().value_or(pendingVersion());
}

QString UpdateBadgeModel::badgeTitle() const
{
    switch (displayState()) {
    case DisplayState::hidden:
        return {};
    case DisplayState::downloading:
        return QStringLiteral("Downloading ") + pendingVersion();
    case DisplayState::preparing:
        return QStringLiteral("Preparing ") + pendingVersion();
    case DisplayState::ready:
        return isCritical() ? QStringLiteral("Critical update") : QStringLiteral("Restart to update");
    case DisplayState::saving:
        return QStringLiteral("Saving before update");
    case DisplayState::installing:
        return QStringLiteral("Installing update");
    case DisplayState::error:
        return QStringLiteral("Update issue");
    case DisplayState::updated:
        return QStringLiteral("Updated to ") + updatedVersion();
    }
    return {};
}

QString UpdateBadgeModel::helpText() const
{
    switch (displayState()) {
    case DisplayState::ready:
        return QStringLiteral("View release notes and restart to update");
    case DisplayState::error:
        return m_services.updater.updateErrorMessage().value_or(QStringLiteral("View update diagnostics and retry"));
    case DisplayState::updated:
        return QStringLiteral("See what changed in this update");
    default:
        return m_services.updater.statusText();
    }
}

QString UpdateBadgeModel::accessibilityText() const
{
    if (displayState() == DisplayState::error) {
        if (const auto &message = m_services.updater.updateErrorMessage())
            return QStringLiteral("Update issue: ") + *message;
    }
    return badgeTitle();
}

QString UpdateBadgeModel::progressTitle() const
{
    switch (displayState()) {
    case DisplayState::downloading:
        return QStringLiteral("Downloading ") + pendingVersion();
    case DisplayState::preparing:
        return QStringLiteral("Preparing ") + pendingVersion();
    case DisplayState::saving:
        return QStringLiteral("Saving open matters");
    case DisplayState::installing:
        return QStringLiteral("Installing ") + pendingVersion();
    default:
        return {};
    }
}

QString UpdateBadgeModel::progressDetail() const
{
    switch (displayState()) {
    case DisplayState::downloading:
        return QStringLiteral("The download is running in the background. You can keep working.");
    case DisplayState::preparing:
        return QStringLiteral("Vellox Devoz is verifying and extracting the update.");
    case DisplayState::saving:
        return QStringLiteral("The update will start after every open matter is safely on disk.");
    case DisplayState::installing:
        return QStringLiteral("Vellox Devoz will restart automatically.");
    default:
        return {};
    }
}

QString UpdateBadgeModel::readyTitle() const
{
    return isCritical() ? QStringLiteral("Critical update ") + pendingVersion()
                        : QStringLiteral("Update %1 is ready").arg(pendingVersion());
}

QString UpdateBadgeModel::errorText() const
{
    return m_services.updater.updateErrorMessage().value_or(QStringLiteral("An unknown update error occurred."));
}

std::optional<QString> UpdateBadgeModel::summary() const
{
    return m_services.updater.pendingUpdateSummary();
}

std::optional<WhatsNewEntry> UpdateBadgeModel::matchingNote() const
{
    const std::optional<QString> &version = m_services.updater.recentlyUpdatedVersion();
    if (!version)
        return std::nullopt;
    for (const WhatsNewEntry &entry : m_services.whatsNew.entries()) {
        if (entry.version == *version) // exactly, letter case included
            return entry;
    }
    return std::nullopt;
}

void UpdateBadgeModel::later()
{
    m_services.updater.deferUpdate(UpdaterController::kDefaultDeferralSeconds);
}

void UpdateBadgeModel::restartToUpdate()
{
    m_services.updater.installAndRelaunch();
}

void UpdateBadgeModel::retry()
{
    m_services.updater.retry();
}

void UpdateBadgeModel::openDiagnostics()
{
    m_services.defaults.setString(UserDefaultKeys::requestedSettingsSection.key(), QLatin1String(kDiagnosticsSection));
    if (m_services.openSettings)
        m_services.openSettings();
    // A settings window already open follows the notification once the event loop has turned.
    QMetaObject::invokeMethod(
        &m_services.hub,
        [hub = QPointer<NotificationHub>(&m_services.hub)] {
            if (hub)
                hub->postShowDiagnosticsPreferences();
        },
        Qt::QueuedConnection);
}

void UpdateBadgeModel::copyError()
{
    if (const auto &message = m_services.updater.updateErrorMessage())
        m_services.clipboard.setText(*message);
}

void UpdateBadgeModel::done()
{
    m_services.whatsNew.markSeen();
    m_services.updater.acknowledgeRecentUpdate();
}
