#pragma once

#include <QWidget>

class FieldContainer;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TypedDateFieldModel;

// A text box for typing a date, with a calendar button that opens a month calendar with "Today"
// and "Clear". An unreadable entry turns the outline red and shows a red line under the field.
class TypedDateField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypedDateField)

public:
    explicit TypedDateField(TypedDateFieldModel *model, QWidget *parent = nullptr);

    TypedDateFieldModel *model() const { return m_model; }
    QLineEdit *lineEdit() const { return m_edit; }
    FieldContainer *container() const { return m_container; }
    QToolButton *calendarButton() const { return m_calendarButton; }
    QLabel *rejectionLine() const { return m_rejection; }
    QFrame *popover() const { return m_popover; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_today; }
    QPushButton *clearButton() const { return m_clear; }

    // The caller's date changed elsewhere.
    void dateChangedElsewhere();
    void setIncreasedContrast(bool on);
    void setReduceTransparency(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void showPopover(bool show);

    TypedDateFieldModel *m_model;
    QLineEdit *m_edit;
    QToolButton *m_calendarButton;
    FieldContainer *m_container;
    QLabel *m_rejection;
    QFrame *m_popover;
    QCalendarWidget *m_calendar;
    QPushButton *m_today;
    QPushButton *m_clear;
    bool m_shownOnce = false;
};
