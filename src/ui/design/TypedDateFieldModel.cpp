#include "ui/design/TypedDateFieldModel.h"

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "ui/design/CalendarDateChipModel.h"

TypedDateFieldModel::TypedDateFieldModel(Read read, QString placeholder, Clock &clock, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_placeholder(std::move(placeholder)), m_clock(clock)
{ }

QString TypedDateFieldModel::displayText(const std::optional<PlainDate> &date)
{
    if (!date || !date->date(std::nullopt, PlainDate::sydneyTimeZone()))
        return QString();
    return CalendarDateChipModel::displayText(*date);
}

QString TypedDateFieldModel::examplePlaceholder(const Clock &clock)
{
    const PlainDate today = PlainDate::fromDate(clock.now(), PlainDate::sydneyTimeZone());
    return QStringLiteral("e.g. 14/3/") + QString::number(today.year);
}

QString TypedDateFieldModel::accessibleValue() const
{
    const auto date = m_read();
    return date ? displayText(date) : QStringLiteral("No date");
}

void TypedDateFieldModel::setText(const QString &text)
{
    assignAndNotify(*this, m_text, text, &TypedDateFieldModel::textChanged);
}

void TypedDateFieldModel::setFocused(bool focused)
{
    if (assignAndNotify(*this, m_focused, focused, &TypedDateFieldModel::focusedChanged) && !m_focused)
        commitText();
}

void TypedDateFieldModel::setShowingCalendar(bool showing)
{
    assignAndNotify(*this, m_showingCalendar, showing, &TypedDateFieldModel::showingCalendarChanged);
}

void TypedDateFieldModel::commitText()
{
    const QString trimmed = m_text.trimmed();
    if (trimmed.isEmpty()) {
        if (hasDate())
            store(std::nullopt);
        setText(QString());
        setRejected(false);
        return;
    }
    const auto date = PlainDate::fromUserText(trimmed);
    if (!date) {
        setRejected(true);
        return;
    }
    store(date);
    setText(displayText(date));
    setRejected(false);
}

void TypedDateFieldModel::syncTextFromDate()
{
    setText(displayText(m_read()));
}

void TypedDateFieldModel::boundDateChanged()
{
    if (m_focused && !m_showingCalendar)
        return;
    setText(displayText(m_read()));
    setRejected(false);
}

QDate TypedDateFieldModel::calendarSelection() const
{
    const QTimeZone &zone = PlainDate::sydneyTimeZone();
    const auto date = m_read();
    const auto instant = date ? date->date(std::nullopt, zone) : std::nullopt;
    return (instant ? *instant : m_clock.now()).toTimeZone(zone).date();
}

void TypedDateFieldModel::pickInCalendar(const QDate &day)
{
    const PlainDate picked{day.year(), day.month(), day.day()};
    if (m_read() == picked)
        return;
    store(picked);
    setText(displayText(picked));
    setRejected(false);
    setShowingCalendar(false);
}

void TypedDateFieldModel::pickToday()
{
    const PlainDate today = PlainDate::fromDate(m_clock.now(), PlainDate::sydneyTimeZone());
    store(today);
    setText(displayText(today));
    setRejected(false);
    setShowingCalendar(false);
}

void TypedDateFieldModel::clearDate()
{
    store(std::nullopt);
    setText(QString());
    setRejected(false);
    setShowingCalendar(false);
}

void TypedDateFieldModel::store(const std::optional<PlainDate> &date)
{
    emit dateEdited(date);
    emit dateWritten();
}

void TypedDateFieldModel::setRejected(bool rejected)
{
    assignAndNotify(*this, m_parseRejected, rejected, &TypedDateFieldModel::parseRejectedChanged);
}
