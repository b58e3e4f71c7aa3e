#include "reminders/NotificationStateStore.h"

#include "foundation/concurrency/SerialExecutor.h"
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
#include <condition_variable>
#include <optional>

namespace {

// The file keeps whole seconds; so does memory, so that a reload gives the same state.
QDateTime wholeSeconds(const QDateTime &instant)
{
    return QDateTime::fromSecsSinceEpoch(instant.toSecsSinceEpoch(), Qt::UTC);
}

// Sets `field` to `value`; whether that changed it.
template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Whether `state` changed.
bool recordPlanIn(NotificationState &state, const QString &matterNumber, const QString &fingerprint,
                  const QDateTime &at)
{
    auto record = state.matters.find(matterNumber);
    const bool added = record == state.matters.end();
    if (added)
        record = state.matters.insert(matterNumber, MatterDeviceState());
    const bool fingerprintChanged = assign(record->lastPlanFingerprint, std::optional<QString>(fingerprint));
    const bool stampChanged = assign(record->lastReconciledAt, std::optional<QDateTime>(wholeSeconds(at)));
    return added || fingerprintChanged || stampChanged;
}

// Whether `state` changed.
bool replaceScheduledIn(NotificationState &state, const QMap<QString, ScheduledReminder> &reminders,
                        const QDateTime &now)
{
    const bool remindersChanged = assign(state.scheduled, reminders);
    const bool stampChanged = assign(state.lastGlobalReconciledAt, std::optional<QDateTime>(wholeSeconds(now)));
    return remindersChanged || stampChanged;
}

tl::expected<void, UserFacingError> writeState(const QString &fileURL, const NotificationState &state)
{
    const QString folder = QFileInfo(fileURL).absolutePath();
    if (!QDir().mkpath(folder)) {
        Logger::shared().warning(QStringLiteral("NotificationStateStore: failed to persist state: could not create ")
                                 + folder);
        return tl::make_unexpected(UserFacingError{QStringLiteral("Could not create ") + folder, {}});
    }
    const QByteArray bytes = QJsonDocument(state.toJson()).toJson(QJsonDocument::Indented);
    auto written = writeFileAtomically(fileURL, bytes);
    if (!written)
        Logger::shared().warning(QStringLiteral("NotificationStateStore: failed to persist state: ")
                                 + written.error().message);
    return written;
}

} // namespace

// What the store hands its writer, shared with the writer's blocks. Writes are numbered in the order
// their states were handed over.
struct NotificationStateStore::Outbox
{
    std::mutex mutex;
    std::condition_variable written;
    std::optional<NotificationState> next; // handed over, not yet taken by the writer
    quint64 handedOver = 0;                // the number of the newest state handed over
    quint64 finished = 0;                  // the number of the newest state whose write has ended
    tl::expected<void, UserFacingError> lastOutcome;
};

NotificationStateStore::NotificationStateStore(QString fileURL, const Clock &clock)
    : m_fileURL(std::move(fileURL)), m_clock(clock), m_outbox(std::make_shared<Outbox>()),
      m_writer(std::make_unique<SerialExecutor>())
{ }

NotificationStateStore::~NotificationStateStore() = default;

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

quint64 NotificationStateStore::writeBehindLocked(bool changed)
{
    const std::lock_guard lock(m_outbox->mutex);
    if (!changed && m_outbox->lastOutcome)
        return m_outbox->handedOver;
    const bool blockQueued = m_outbox->next.has_value();
    m_outbox->next = m_state;
    const quint64 number = ++m_outbox->handedOver;
    if (!blockQueued) {
        m_writer->post([outbox = m_outbox, fileURL = m_fileURL] {
            std::unique_lock taking(outbox->mutex);
            if (!outbox->next)
                return;
            const NotificationState state = std::move(*outbox->next);
            outbox->next.reset();
            const quint64 writing = outbox->handedOver;
            taking.unlock();

            auto outcome = writeState(fileURL, state);

            taking.lock();
            outbox->finished = writing;
            outbox->lastOutcome = std::move(outcome);
            taking.unlock();
            outbox->written.notify_all();
        });
    }
    return number;
}

tl::expected<void, UserFacingError> NotificationStateStore::waitForWrite(quint64 write)
{
    std::unique_lock lock(m_outbox->mutex);
    m_outbox->written.wait(lock, [&] { return m_outbox->finished >= write; });
    return m_outbox->lastOutcome;
}

tl::expected<void, UserFacingError> NotificationStateStore::waitForWrites()
{
    quint64 newest = 0;
    {
        const std::lock_guard lock(m_outbox->mutex);
        newest = m_outbox->handedOver;
    }
    return waitForWrite(newest);
}

NotificationState NotificationStateStore::snapshot()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    return m_state;
}

tl::expected<void, UserFacingError> NotificationStateStore::setMuted(bool muted, const QString &matterNumber)
{
    quint64 write = 0;
    {
        const std::lock_guard lock(m_mutex);
        loadLocked();
        const auto record = m_state.matters.constFind(matterNumber);
        const bool changed = record == m_state.matters.constEnd() || record->mutedOnThisDevice != muted;
        if (changed)
            m_state.matters[matterNumber].mutedOnThisDevice = muted;
        write = writeBehindLocked(changed);
    }
    return waitForWrite(write);
}

void NotificationStateStore::recordPlan(const QString &matterNumber, const QString &fingerprint, const QDateTime &at)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    writeBehindLocked(recordPlanIn(m_state, matterNumber, fingerprint, at));
}

void NotificationStateStore::replaceScheduled(const QMap<QString, ScheduledReminder> &reminders)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    writeBehindLocked(replaceScheduledIn(m_state, reminders, m_clock.now()));
}

void NotificationStateStore::recordReconcile(const QMap<QString, ScheduledReminder> &reminders,
                                             const QMap<QString, QString> &fingerprintsByMatter)
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    const QDateTime now = m_clock.now();
    bool changed = replaceScheduledIn(m_state, reminders, now);
    for (auto it = fingerprintsByMatter.cbegin(); it != fingerprintsByMatter.cend(); ++it)
        changed |= recordPlanIn(m_state, it.key(), *it, now);
    writeBehindLocked(changed);
}

void NotificationStateStore::markInactive()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    writeBehindLocked(assign(m_state.lastInactiveAt, std::optional<QDateTime>(wholeSeconds(m_clock.now()))));
}

void NotificationStateStore::clearInactive()
{
    const std::lock_guard lock(m_mutex);
    loadLocked();
    writeBehindLocked(assign(m_state.lastInactiveAt, std::optional<QDateTime>()));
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
