#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"
#include "platform/NotificationCenter.h"
#include "ui/settings/model/SettingField.h"
#include "ui/settings/model/SettingRow.h"

#include <QString>

#include <functional>

class MatterNotificationScheduler;
class NotificationStateStore;

// General's Reminders section: the switches of the matter date reminders and the institution
// follow-ups, whether the desktop lets the application show notifications, and how many reminders
// are scheduled and matters muted on this machine. A switch the user flips is written to
// config.json at once (only a failure is reported, in the toast and the log) and then every
// reminder is reconciled on the value in memory, whatever the write did; the status is read again
// when that reconcile has finished. The status starts as not requested with no reminders until the
// first refresh() has read it. Main thread.
class RemindersSectionModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemindersSectionModel)

public:
    struct Services
    {
        SettingField::Services fields;
        MatterNotificationScheduler &scheduler;
        NotificationStateStore &state;
        // Null: the desktop has no notification settings to open.
        std::function<void()> openNotificationSettings;
    };

    // The permission as the section shows it.
    struct Permission
    {
        QString label;
        enum class Tone {
            neutral,
            warning,
            success,
        } tone = Tone::neutral;
    };

    static const SettingRow kMatterReminders;
    static const SettingRow kInstitutionReminders;
    static constexpr auto kReconcileReason = "preferencesToggle";

    explicit RemindersSectionModel(const Services &services, QObject *parent = nullptr);
    ~RemindersSectionModel() override;

    SettingField &matterReminders() const { return *m_matterReminders; }
    SettingField &institutionReminders() const { return *m_institutionReminders; }

    NotificationAuthorizationStatus authorization() const { return m_authorization; }
    int scheduledCount() const { return m_scheduledCount; }
    int mutedCount() const { return m_mutedCount; }

    static Permission permission(NotificationAuthorizationStatus status);
    // What the section explains under the permission for `status`; empty: nothing.
    static QString explanation(NotificationAuthorizationStatus status);
    // "3 scheduled"; "2 muted", or empty when no matter is muted.
    QString scheduledText() const;
    QString mutedText() const;

    bool canOpenNotificationSettings() const { return bool(m_services.openNotificationSettings); }
    void openNotificationSettings();

    // Reads the permission, then (off the main thread) the notification state.
    void refresh();

signals:
    void statusChanged();
    // A refresh has published what it read.
    void refreshed();

private:
    void reconcile();

    Services m_services;
    SettingField *m_matterReminders;
    SettingField *m_institutionReminders;
    NotificationAuthorizationStatus m_authorization = NotificationAuthorizationStatus::notDetermined;
    int m_scheduledCount = 0;
    int m_mutedCount = 0;
    // Only the newest refresh applies: an earlier one still reading would report what was before.
    quint64 m_refreshGeneration = 0;
    FutureSynchronizer m_workers; // last: a refresh's reading stops before the rest goes
};
