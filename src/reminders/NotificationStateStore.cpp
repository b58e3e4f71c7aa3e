#include "reminders/NotificationStateStore.h"

#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace {

// The file keeps whole seconds; so does memory, so that a reload gives the same state.
QDateTime wholeSeconds(const QDateTime &instant)
{
    return QDateTime::fromSecsSinceEpoch(instant.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

NotificationStateStore::NotificationStateStore(QString fileURL, const Clock &clock)
    : m_fileURL(std::move(fileURL)), m_clock(clock)
{ }

QString NotificationStateStore::defaultFileURL()
{
    return QDir(AppPaths::appSupportDirectory()).filePath(QStringLiteral("notifications/state.json"));
}

void NotificationStateStore::loadIfNeeded()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
}

void NotificationStateStore::loadLocked()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!QFileInfo::exists(m_fileURL))
        return;

    const auto startFresh = [this](const QString &description) {
        Logger::shared().warning(QStringLiteral("NotificationStateStore: failed to decode state (") + description
                                 + QStringLiteral("). Starting fresh."));
        m_state = NotificationState();
    };
    QFile file(m_fileURL);
    if (!file.open(QIODevice::ReadOnly)) {
        startFresh(file.errorString());
        return;
    }
    const auto document = JsonObjectReader::parse(file.readAll());
    if (!document) {
        startFresh(document.error().description());
        return;
    }
    auto decoded = NotificationState::fromJson(*document);
    if (!decoded) {
        startFresh(decoded.error().description());
        return;
    }
    if (decoded->version != NotificationState::kCurrentVersion) {
        Logger::shared().info(QStringLiteral("NotificationStateStore: version mismatch (disk: ")
                              + QString::number(decoded->version) + QStringLiteral(", app: ")
                              + QString::number(NotificationState::kCurrentVersion)
                              + QStringLiteral("). Resetting state."));
        m_state = NotificationState();
        return;
    }
    m_state = std::move(*decoded);
}

tl::expected<void, UserFacingError> NotificationStateStore::persistLocked()
{
    const QString folder = QFileInfo(m_fileURL).absolutePath();
    if (!QDir().mkpath(folder)) {
        Logger::shared().warning(QStringLiteral("NotificationStateStore: failed to persist state: could not create ")
                                 + folder);
        return tl::make_unexpected(UserFacingError{QStringLiteral("Could not create ") + folder, {}});
    }
    const QByteArray bytes = QJsonDocument(m_state.toJson()).toJson(QJsonDocument::Indented);
    auto written = writeFileAtomically(m_fileURL, bytes);
    if (!written)
        Logger::shared().warning(QStringLiteral("NotificationStateStore: failed to persist state: ")
                                 + written.error().message);
    return written;
}

NotificationState NotificationStateStore::snapshot()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    return m_state;
}

tl::expected<void, UserFacingError> NotificationStateStore::setMuted(bool muted, const QString &matterNumber)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    m_state.matters[matterNumber].mutedOnThisDevice = muted;
    return persistLocked();
}

void NotificationStateStore::recordPlan(const QString &matterNumber, const QString &fingerprint, const QDateTime &at)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    MatterDeviceState &record = m_state.matters[matterNumber];
    record.lastPlanFingerprint = fingerprint;
    record.lastReconciledAt = wholeSeconds(at);
    (void)persistLocked();
}

void NotificationStateStore::replaceScheduled(const QMap<QString, ScheduledReminder> &reminders)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    m_state.scheduled = reminders;
    m_state.lastGlobalReconciledAt = wholeSeconds(m_clock.now());
    (void)persistLocked();
}

void NotificationStateStore::markInactive()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    m_state.lastInactiveAt = wholeSeconds(m_clock.now());
    (void)persistLocked();
}

void NotificationStateStore::clearInactive()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    m_state.lastInactiveAt.reset();
    (void)persistLocked();
}

QList<ScheduledReminder> NotificationStateStore::remindersFiredSinceInactive(const QDateTime &upTo)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    if (!m_state.lastInactiveAt)
        return {};
    QList<ScheduledReminder> fired;
    for (const ScheduledReminder &reminder : std::as_const(m_state.scheduled)) {
        if (reminder.fireAt > *m_state.lastInactiveAt && reminder.fireAt <= upTo)
            fired.append(reminder);
    }
    std::stable_sort(fired.begin(), fired.end(),
                     [](const ScheduledReminder &a, const ScheduledReminder &b) { return a.fireAt < b.fireAt; });
    return fired;
}
