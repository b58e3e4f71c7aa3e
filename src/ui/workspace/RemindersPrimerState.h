#pragma once

#include <QObject>

// Whether the user dismissed the matter windows' reminders primer. One for the application, kept
// until it quits and never stored: once dismissed, the primer stays hidden in every matter window.
class RemindersPrimerState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemindersPrimerState)

public:
    explicit RemindersPrimerState(QObject *parent = nullptr);
    ~RemindersPrimerState() override;

    bool isDismissed() const { return m_dismissed; }
    void dismiss();

signals:
    void dismissedChanged();

private:
    bool m_dismissed = false;
};
