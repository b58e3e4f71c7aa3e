#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;
class QPushButton;

// The small popup, anchored to an anchor date's button, in which the user picks the date: a
// calendar that reports every day picked (the popup stays open while the matter recalculates) and,
// for a date already set, "Clear date". A click elsewhere or Escape closes it.
class AnchorDatePopover final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnchorDatePopover)

public:
    AnchorDatePopover(const QString &label, const QDate &selection, bool hasDate, QWidget *parent);
    ~AnchorDatePopover() override;

    void showBelow(QWidget *anchor);
    // The date the matter now holds: the calendar shows it and "Clear date" follows it.
    void showDate(const QDate &selection, bool hasDate);
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *clearButton() const { return m_clear; }

signals:
    void dayPicked(const QDate &day);
    void clearRequested();
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QCalendarWidget *m_calendar;
    QPushButton *m_clear;
};
