#pragma once

#include "records/CalendarEntry.h"

#include <QDate>
#include <QFrame>

class QCalendarWidget;
class QPushButton;

// The small popup, anchored to its button, in which the user gives a calculated critical date a day
// of their own: the entry's title, a note that recompiles keep the day, a calendar, and "Reset to
// computed" (for a date already overridden), Cancel (Escape) and Save (Return). It reports what the
// user chose and leaves closing to its owner; a click elsewhere closes it as any popup.
class DerivedOverridePopover final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DerivedOverridePopover)

public:
    static constexpr auto kNote = "Custom date \u2014 the rule won't overwrite this on recompile.";

    DerivedOverridePopover(const CalendarEntry &entry, const QDate &selection, QWidget *parent);
    ~DerivedOverridePopover() override;

    // Opens under `anchor`.
    void showBelow(QWidget *anchor);
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saveRequested(const QDate &day);
    void resetRequested();
    void cancelRequested();
    // Closed, whoever closed it.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QCalendarWidget *m_calendar;
    QPushButton *m_reset = nullptr;
    QPushButton *m_save;
};
