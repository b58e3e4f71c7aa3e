#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/MatterCalendar.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class CriticalDatesMatter;
class DialogService;
class MatterFeedbackModel;
class MatterNotificationScheduler;
class UrlOpener;

// The critical dates of an open matter: the calendar compiled from its template's rules and its
// values (keeping what the user ticked off or overrode), recompiled shortly after the values
// change, the user's ticks, overrides and anchor dates, the calendar file export, and the request
// that the desktop reminders be brought up to date. The compiled calendar is the matter's: its
// model loads, saves and merges it. Main thread only; compiledCalendar notifies only on a real
// change. Destroying it drops its timers.
class CriticalDatesModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CriticalDatesModel)
    Q_PROPERTY(std::optional<MatterCalendar> compiledCalendar READ compiledCalendar NOTIFY compiledCalendarChanged)

public:
    struct Services
    {
        Clock &clock;
        // Shared by every open matter: coalesces their requests to reconcile the reminders.
        MatterNotificationScheduler &reminders;
    };

    // The waits of the model's own timers.
    static constexpr std::chrono::milliseconds kCalendarRecompileDelay{500};
    static constexpr std::chrono::milliseconds kReconcileDelay{2500};

    // `matter` is the matter's model and `feedback` its banner; both outlive this one.
    CriticalDatesModel(CriticalDatesMatter &matter, MatterFeedbackModel &feedback, const Services &services,
                       QObject *parent = nullptr);
    ~CriticalDatesModel() override;

    const std::optional<MatterCalendar> &compiledCalendar() const { return m_compiledCalendar; }
    // The calendar as the matter's save or a file saved elsewhere gives it: no read-only check.
    void setCompiledCalendar(const std::optional<MatterCalendar> &calendar);
    // Whether the matter's template has a calendar section.
    bool hasCalendarSection() const;

    // Compiles at once, from the calendar held, else the one last saved.
    void compileCalendarNow();
    // Compiles 0.5 s after the last request; without a calendar section there is none at once.
    void scheduleCalendarRecompile();
    void toggleCriticalDate(const QString &entryID);
    // Sets the entry's date to the Sydney calendar day of `date`; none clears the override.
    void overrideCriticalDate(const QString &entryID, const std::optional<QDateTime> &date);
    // An anchor date entered on the critical dates card ("yyyy-MM-dd"; none clears it): written into
    // its form field as the user's edit, and the calendar recompiled at once.
    void setAnchorDate(const QString &key, const std::optional<QString> &isoDate);
    // Asks for a place in the window's save panel and writes the calendar file there.
    void exportCriticalDates(DialogService &savePanel, UrlOpener &urlOpener);
    // Asks the reminders to be reconciled 2.5 s after the last request.
    void scheduleNotificationReconcile(const QString &reason);

signals:
    void compiledCalendarChanged();

private:
    // Changes the entry of the compiled calendar with that id; false when there is none to change.
    bool changeCalendarEntry(const QString &entryID, const std::function<void(CalendarEntry &)> &change);

    CriticalDatesMatter &m_matter;
    MatterFeedbackModel &m_feedback;
    Services m_services;
    std::optional<MatterCalendar> m_compiledCalendar;
    ScheduledCallPtr m_recompileTask;
    ScheduledCallPtr m_reconcileTask;
};
