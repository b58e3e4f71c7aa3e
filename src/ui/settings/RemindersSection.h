#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class RemindersSectionModel;
class SettingsForm;
class StatusBadge;
struct ScreenContext;

// General's Reminders section: the two reminder switches with their captions (rows of `form`), the
// notification permission (with the button to the desktop's notification settings when it was
// denied) and the pills of the scheduled reminders and muted matters. The status is read each time
// the section is shown.
class RemindersSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemindersSection)

public:
    static constexpr auto kOpenSettingsId = "prefs.reminders.open_system_settings";

    // Adds the switches to the current section of `form`, then itself; takes ownership of `model`.
    RemindersSection(RemindersSectionModel *model, SettingsForm &form, const ScreenContext &screen);
    ~RemindersSection() override;

    RemindersSectionModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStatus();

    RemindersSectionModel *m_model;
    StatusBadge *m_permission;
    QLabel *m_explanation;
    QPushButton *m_openSettings;
    QLabel *m_scheduled;
    QLabel *m_muted;
};
