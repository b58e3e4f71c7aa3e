#pragma once

#include <QWidget>

class CalendarDateChipModel;
class QAbstractButton;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TestControlRegistry;

// A compact button showing one date, with an optional caption above; clicking it opens a popover
// to type a date or pick one in a month calendar, with Today and (where allowed) Clear. When given
// an identifier, the chip registers as it and its popover controls as "<identifier>.typed",
// "<identifier>.today" and "<identifier>.clear".
class CalendarDateChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarDateChip)

public:
    CalendarDateChip(CalendarDateChipModel *model, const QString &identifier = QString(),
                     TestControlRegistry *registry = nullptr, QWidget *parent = nullptr);
    ~CalendarDateChip() override;

    CalendarDateChipModel *model() const { return m_model; }
    QAbstractButton *chipButton() const { return m_chip; }
    QFrame *popover() const { return m_popover; }
    QLineEdit *typedField() const { return m_typed; }
    QLabel *rejectionLine() const { return m_rejection; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_today; }
    QPushButton *clearButton() const { return m_clear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showPopover(bool show);
    // Shows or hides the "not a date" line and fits the popover to its content again.
    void showRejection(bool rejected);

    CalendarDateChipModel *m_model;
    QAbstractButton *m_chip;
    QFrame *m_popover;
    QLineEdit *m_typed;
    QLabel *m_rejection;
    QCalendarWidget *m_calendar;
    QPushButton *m_today;
    QPushButton *m_clear;
};
