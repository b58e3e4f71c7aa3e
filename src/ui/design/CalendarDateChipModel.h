#pragma once

#include "records/PlainDate.h"

#include <QObject>

#include <functional>
#include <optional>

class Clock;

// What the date chip does with its caller's date: the popover's typed field, calendar, Today and
// Clear. The date lives with the caller: the model reads it through the reader it is given and
// reports each change the user makes through dateEdited(), which the caller stores.
class CalendarDateChipModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarDateChipModel)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(bool typedInputRejected READ typedInputRejected NOTIFY typedInputRejectedChanged)

public:
    using Read = std::function<std::optional<PlainDate>()>;

    // Over an optional date: Clear is offered while a date is set.
    static CalendarDateChipModel *overOptional(std::optional<QString> label, Read read, Clock &clock,
                                               QObject *parent = nullptr);
    // Over a required date: never offers Clear and never reports an empty date.
    static CalendarDateChipModel *overRequired(std::optional<QString> label, std::function<PlainDate()> read,
                                               Clock &clock, QObject *parent = nullptr);

    // "14 March 1948"; "%04d-%02d-%02d" when the day has no instant.
    static QString displayText(const PlainDate &date);
    QString dateText() const;
    QString accessibleLabel() const;
    bool hasDate() const { return m_read().has_value(); }
    bool showsClear() const { return m_allowsClear && hasDate(); }
    const std::optional<QString> &label() const { return m_label; }

    bool isPresented() const { return m_isPresented; }
    bool typedInputRejected() const { return m_typedInputRejected; }
    QString typedInput() const { return m_typedInput; }

    void togglePresented();
    void dismiss();
    // The popover's content was shown: the typed field starts empty with no rejection line.
    void contentShown();
    void setTypedInput(const QString &text) { m_typedInput = text; }
    void commitTypedInput();
    // The day the calendar shows selected: the date, or today when none (or no instant).
    QDate calendarSelection() const;
    void pickInCalendar(const QDate &day);
    void pickToday();
    void clear();

signals:
    void isPresentedChanged(bool presented);
    void typedInputRejectedChanged(bool rejected);
    // The user chose a date (none: cleared); the caller stores it. Followed by dateChanged().
    void dateEdited(const std::optional<PlainDate> &date);
    // The date may have changed: what the chip shows is read again.
    void dateChanged();

private:
    CalendarDateChipModel(std::optional<QString> label, bool allowsClear, Read read, Clock &clock, QObject *parent);
    void store(const std::optional<PlainDate> &date);
    void setPresented(bool presented);
    void setRejected(bool rejected);

    std::optional<QString> m_label;
    bool m_allowsClear;
    Read m_read;
    Clock &m_clock;
    bool m_isPresented = false;
    bool m_typedInputRejected = false;
    QString m_typedInput;
};
