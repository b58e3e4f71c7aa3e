#pragma once

#include "records/PlainDate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// What the typed date field does with its caller's optional date: typed text is read only when
// committed (Return or leaving the box); an unreadable entry stays in the box and is marked, and
// the date is left alone. The calendar popover, Today and Clear change the date directly. The date
// lives with the caller: the model reads it through the reader it is given and reports each change
// through dateEdited(), which the caller stores.
class TypedDateFieldModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypedDateFieldModel)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool parseRejected READ parseRejected NOTIFY parseRejectedChanged)
    Q_PROPERTY(bool showingCalendar READ showingCalendar WRITE setShowingCalendar NOTIFY showingCalendarChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    using Read = std::function<std::optional<PlainDate>()>;

    static inline const QString kRejectionMessage =
        QStringLiteral("Not a date — use day/month with a 4-digit year, e.g. 14/3/1948");

    TypedDateFieldModel(Read read, QString placeholder, Clock &clock, QObject *parent = nullptr);

    // "14 March 1948"; empty for no date or a day with no instant in Sydney.
    static QString displayText(const std::optional<PlainDate> &date);
    // The dynamic forms' prompt: "e.g. 14/3/" and the current year in Sydney.
    static QString examplePlaceholder(const Clock &clock);

    const QString &placeholder() const { return m_placeholder; }
    const QString &text() const { return m_text; }
    bool parseRejected() const { return m_parseRejected; }
    bool showingCalendar() const { return m_showingCalendar; }
    bool focused() const { return m_focused; }
    bool hasDate() const { return m_read().has_value(); }
    // The field's accessible value: the display text, or "No date".
    QString accessibleValue() const;

    // The user's typing; nothing is read until committed.
    void setText(const QString &text);
    // Losing focus commits; gaining it does nothing else.
    void setFocused(bool focused);
    void setShowingCalendar(bool showing);
    void commitText();
    // The field is shown: the box takes the display form of the date.
    void syncTextFromDate();
    // The caller's date changed from anywhere: refreshes the box unless the user is typing in it.
    void boundDateChanged();

    // The day the calendar shows: the bound date, or today when none.
    QDate calendarSelection() const;
    void pickInCalendar(const QDate &day);
    void pickToday();
    void clearDate();

signals:
    void textChanged(const QString &text);
    void parseRejectedChanged(bool rejected);
    void showingCalendarChanged(bool showing);
    void focusedChanged(bool focused);
    // The user changed the date (none: cleared); the caller stores it. Followed by dateWritten().
    void dateEdited(const std::optional<PlainDate> &date);
    // A change of the date was reported to the caller.
    void dateWritten();

private:
    void store(const std::optional<PlainDate> &date);
    void setRejected(bool rejected);

    Read m_read;
    QString m_placeholder;
    Clock &m_clock;
    QString m_text;
    bool m_parseRejected = false;
    bool m_showingCalendar = false;
    bool m_focused = false;
};
