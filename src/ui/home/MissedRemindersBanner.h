#pragma once

#include "reminders/ScheduledReminder.h"

#include <QWidget>

#include <functional>

class BannerCard;
class MissedRemindersService;
class QVBoxLayout;
struct ScreenContext;

// The dashboard's warning of the reminders that fired while the application was inactive: a heading
// with the count and "Dismiss all", then one line per reminder (its title, body and how long ago it
// fired) that opens its matter and removes it, with a cross that only removes it. Present only while
// the service lists a reminder; it keeps no list of its own.
class MissedRemindersBanner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MissedRemindersBanner)

public:
    // `openMatter` opens a matter by number; a number without a folder is reported there.
    MissedRemindersBanner(MissedRemindersService &service, std::function<void(const QString &matterNumber)> openMatter,
                          const ScreenContext &screen, QWidget *parent = nullptr);
    ~MissedRemindersBanner() override;

    // "1 reminder from while you were away", "3 reminders from while you were away".
    static QString title(int count);

    void openReminder(const ScheduledReminder &reminder);

signals:
    void presenceChanged(bool present);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    MissedRemindersService &m_service;
    std::function<void(const QString &)> m_openMatter;
    const ScreenContext &m_screen;
    QVBoxLayout *m_layout;
    BannerCard *m_card = nullptr;
};
