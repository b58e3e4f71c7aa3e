#include "ui/settings/model/UpdatesPaneModel.h"

#include "foundation/time/SharedFormatters.h"
#include "system/UpdaterController.h"

UpdatesPaneModel::UpdatesPaneModel(const Services &services, QObject *parent) : ViewModel(parent), m_services(services)
{
    connect(&services.updater, &UpdaterController::changed, this, &UpdatesPaneModel::changed);
}

UpdatesPaneModel::~UpdatesPaneModel() = default;

QString UpdatesPaneModel::version() const
{
    return m_services.version.isEmpty() ? QStringLiteral("Unknown") : m_services.version;
}

QString UpdatesPaneModel::build() const
{
    return m_services.build.isEmpty() ? QStringLiteral("Unknown") : m_services.build;
}

UpdatesPaneModel::Status UpdatesPaneModel::status(UpdatePhase phase, const QString &statusText, bool checked)
{
    switch (phase) {
    case UpdatePhase::failed:
        return {QStringLiteral("Needs attention"), QStringLiteral("exclamationmark.triangle.fill"),
                Status::Tone::warning};
    case UpdatePhase::ready:
        return {QStringLiteral("Ready to restart"), QStringLiteral("arrow.down.circle.fill"), Status::Tone::accent};
    case UpdatePhase::idle:
        if (!checked)
            return {statusText, QStringLiteral("info.circle"), Status::Tone::secondary};
        return {QStringLiteral("Up to date"), QStringLiteral("checkmark.circle.fill"), Status::Tone::success};
    case UpdatePhase::checking:
    case UpdatePhase::downloading:
    case UpdatePhase::preparing:
    case UpdatePhase::savingOpenMatters:
    case UpdatePhase::installing:
        break;
    }
    return {statusText, QStringLiteral("arrow.triangle.2.circlepath"), Status::Tone::secondary};
}

UpdatesPaneModel::Status UpdatesPaneModel::status() const
{
    const UpdatePhase phase = m_services.updater.phase();
    const bool checked = m_services.updater.lastSuccessfulCheckDate().has_value();
    if (phase == UpdatePhase::idle && m_services.packaged && !checked)
        return {QLatin1String(kFromPackageManager), QStringLiteral("info.circle"), Status::Tone::secondary};
    return status(phase, m_services.updater.statusText(), checked);
}

UpdatesPaneModel::Action UpdatesPaneModel::action() const
{
    switch (m_services.updater.phase()) {
    case UpdatePhase::ready:
        return Action::restart;
    case UpdatePhase::failed:
        return Action::retry;
    default:
        return Action::none;
    }
}

bool UpdatesPaneModel::canCheck() const
{
    return m_services.updater.canCheckForUpdates();
}

bool UpdatesPaneModel::automaticChecks() const
{
    return m_services.updater.automaticCheckingEnabled();
}

bool UpdatesPaneModel::automaticDownloads() const
{
    return !m_services.packageManaged && m_services.updater.automaticDownloadsEnabled();
}

bool UpdatesPaneModel::includeBeta() const
{
    return m_services.updater.includeBetaUpdates();
}

bool UpdatesPaneModel::canChangeAutomaticDownloads() const
{
    return !m_services.packageManaged && automaticChecks();
}

UpdatesPaneModel::When UpdatesPaneModel::when(const std::optional<QDateTime> &instant, const QString &placeholder)
{
    if (!instant)
        return {placeholder, true};
    return {SharedFormatters::mediumDateTime().string(*instant), false};
}

UpdatesPaneModel::When UpdatesPaneModel::lastSuccessfulCheck() const
{
    return when(m_services.updater.lastSuccessfulCheckDate(), QStringLiteral("Not yet checked"));
}

UpdatesPaneModel::When UpdatesPaneModel::lastAttempt() const
{
    return when(m_services.updater.lastCheckAttemptDate(), QStringLiteral("No attempt recorded"));
}

bool UpdatesPaneModel::showsNextCheck() const
{
    return automaticChecks();
}

UpdatesPaneModel::When UpdatesPaneModel::nextCheck() const
{
    return when(m_services.updater.nextScheduledCheckDate(),
                QStringLiteral("The updater is scheduling the next check"));
}

QString UpdatesPaneModel::snoozeNote() const
{
    const std::optional<QString> &pending = m_services.updater.pendingUpdateVersion();
    if (!m_services.updater.reminderIsSnoozed() || !pending)
        return {};
    return QStringLiteral("Version ") + *pending
        + QStringLiteral(" is downloaded. Its toolbar reminder is snoozed for 24 hours.");
}

QString UpdatesPaneModel::errorText() const
{
    return m_services.updater.updateErrorMessage().value_or(QString());
}

void UpdatesPaneModel::setAutomaticChecks(bool on)
{
    m_services.updater.setAutomaticCheckingEnabled(on);
}

void UpdatesPaneModel::setAutomaticDownloads(bool on)
{
    if (canChangeAutomaticDownloads())
        m_services.updater.setAutomaticDownloadsEnabled(on);
}

void UpdatesPaneModel::setIncludeBeta(bool on)
{
    m_services.updater.setIncludeBetaUpdates(on);
}

void UpdatesPaneModel::checkNow()
{
    if (canCheck())
        m_services.updater.checkForUpdates();
}

void UpdatesPaneModel::runAction()
{
    switch (action()) {
    case Action::restart:
        m_services.updater.installAndRelaunch();
        break;
    case Action::retry:
        m_services.updater.retry();
        break;
    case Action::none:
        break;
    }
}
