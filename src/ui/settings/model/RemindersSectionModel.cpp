/*
 * Feeds the reminders section of the settings with two switches, the notification permission and
 * two counts. An edit of either switch starts a reconcile of the scheduler, whose end starts
 * refresh(). That reads the permission on the calling thread and the counts on a worker, then
 * compares the result with the members in the model's own context and announces it by signals. The
 * count texts are built from those members on request.
 */
#include "ui/settings/model/RemindersSectionModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/NotificationStateStore.h"

#include <algorithm>
#include <utility>

// No store is given, so the row falls to the settings of config.json: the name has to be in
// ConfigurationSchema's table, or the SettingField made from this row is invalid.
const SettingRow RemindersSectionModel::kMatterReminders{
    .setting = "matterRemindersEnabled",
    .control = SettingRow::Control::toggle,
    .label = QStringLiteral("Send date reminders for Purchase and Sale matters"),
    .caption = QStringLiteral(
        "When enabled, Vellox Devoz schedules desktop notifications at 09:00 local time for settlement, cooling-off "
        "expiry, finance approval, and funds-due dates on Purchase and Sale matters. Reminders fire for the day of, "
        "1 / 3 days before, and 1 / 2 / 3 weeks before the target date. Taps on a notification open the matter "
        "directly."),
    .tooltip = QStringLiteral("When enabled, Vellox Devoz schedules desktop notifications for critical matter dates "
                              "(settlement, cooling off, finance due, funds due)."),
    .id = QStringLiteral("prefs.reminders.toggle_enabled"),
    .save = SavePolicy::atOnceQuiet,
};

const SettingRow RemindersSectionModel::kInstitutionReminders{
    .setting = "institutionRemindersEnabled",
    .control = SettingRow::Control::toggle,
    .label = QStringLiteral("Institution follow-up reminders"),
    .caption = QStringLiteral("When enabled, an estate institution that hasn't responded gets a follow-up reminder 14 "
                              "days after your last contact (notice, grant letter, or chaser). Recording a chaser "
                              "resets the clock for another fortnight."),
    .tooltip = QStringLiteral("When enabled, Vellox Devoz reminds you to chase an estate institution 14 days after "
                              "your last contact with it."),
    .id = QStringLiteral("prefs.reminders.toggle_institution_enabled"),
    .save = SavePolicy::atOnceQuiet,
};

RemindersSectionModel::RemindersSectionModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services),
      m_matterReminders(new SettingField(kMatterReminders, m_services.fields, this)),
      m_institutionReminders(new SettingField(kInstitutionReminders, m_services.fields, this))
{
    // Bound to edited, not valueChanged: a switch changed by another hand, such as an import,
    // starts no reconcile here. By the time edited arrives the new value is in memory and its save
    // was handed on, so the scheduler finds the new value.
    connect(m_matterReminders, &SettingField::edited, this, &RemindersSectionModel::reconcile);
    connect(m_institutionReminders, &SettingField::edited, this, &RemindersSectionModel::reconcile);
}

RemindersSectionModel::~RemindersSectionModel() = default;

RemindersSectionModel::Permission RemindersSectionModel::permission(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return {QStringLiteral("Not requested"), Permission::Tone::neutral};
    case NotificationAuthorizationStatus::denied:
        return {QStringLiteral("Denied"), Permission::Tone::warning};
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
        return {QStringLiteral("Authorized"), Permission::Tone::success};
    case NotificationAuthorizationStatus::ephemeral:
        return {QStringLiteral("Ephemeral"), Permission::Tone::neutral};
    }
    // Reached when no case matched: a status outside the named ones still gets a neutral label.
    return {QStringLiteral("Unknown"), Permission::Tone::neutral};
}

QString RemindersSectionModel::explanation(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::denied:
        return QStringLiteral("Notifications are disabled for Vellox Devoz in system settings. Even with the toggle "
                              "above on, no reminders will be delivered until you grant permission.");
    case NotificationAuthorizationStatus::notDetermined:
        return QStringLiteral(
            "Vellox Devoz hasn't asked for notification permission yet. When you open a matter with critical dates, "
            "a banner will offer to turn reminders on \u2014 the system prompt only fires if you choose that.");
    // Authorized, provisional and ephemeral permission need no words under them.
    default:
        return {};
    }
}

QString RemindersSectionModel::scheduledText() const
{
    // Zero is written out as "0 scheduled", while mutedText() gives nothing for zero.
    return QString::number(m_scheduledCount) + QStringLiteral(" scheduled");
}

QString RemindersSectionModel::mutedText() const
{
    return m_mutedCount > 0 ? QString::number(m_mutedCount) + QStringLiteral(" muted") : QString();
}

void RemindersSectionModel::openNotificationSettings()
{
    if (m_services.openNotificationSettings)
        m_services.openNotificationSettings();
}

void RemindersSectionModel::refresh()
{
    const NotificationAuthorizationStatus status = m_services.scheduler.authorizationStatus();
    // Numbers this refresh. If a second call comes while the first still reads, the counter goes
    // from 1 to 2, and the first result, carrying 1, is dropped below.
    const quint64 generation = ++m_refreshGeneration;
    // The worker is handed the store and not the model, so it reads no member that the main thread
    // may be changing.
    NotificationStateStore *store = &m_services.state;
    continueOnContext(this, m_workers.run([store] {
        store->loadIfNeeded();
        const NotificationState state = store->snapshot();
        const auto muted = std::count_if(state.matters.cbegin(), state.matters.cend(),
                                         [](const auto &matter) { return matter.mutedOnThisDevice; });
        return std::pair{int(state.scheduled.size()), int(muted)};
    }),
                      [this, status, generation](const std::pair<int, int> &counts) {
                          // A dropped result emits neither signal; they are left to the newest
                          // refresh.
                          if (generation != m_refreshGeneration)
                              return;
                          // std::exchange stores the new value and yields the old one. The |=
                          // below does not short-circuit, so the counts are stored even when the
                          // permission already differed, and one statusChanged() covers all three.
                          bool changed = std::exchange(m_authorization, status) != status;
                          changed |= std::exchange(m_scheduledCount, counts.first) != counts.first;
                          changed |= std::exchange(m_mutedCount, counts.second) != counts.second;
                          if (changed)
                              emit statusChanged();
                          // Emitted even when nothing changed, so that whoever waits for the read
                          // to end is told.
                          emit refreshed();
                      });
}

// Runs on an edit of either switch. The refresh waits for the scheduler's future, because counts
// read earlier could still be those from before it acted.
void RemindersSectionModel::reconcile()
{
    // The scheduler reads both switches itself, from memory: it acts on the new value even when
    // config.json could not be written.
    continueOnContext(this, m_services.scheduler.requestReconcile(QLatin1String(kReconcileReason)),
                      [this] { refresh(); });
}
