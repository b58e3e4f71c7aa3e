#include "ui/design/CalendarDateChipModel.h"

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QLocale>

CalendarDateChipModel *CalendarDateChipModel::overOptional(std::optional<QString> label, Read read, Clock &clock,
                                                           QObject *parent)
{
    return new CalendarDateChipModel(std::move(label), true, std::move(read), clock, parent);
}

CalendarDateChipModel *CalendarDateChipModel::overRequired(std::optional<QString> label,
                                                           std::function<PlainDate()> read, Clock &clock,
                                                           QObject *parent)
{
    Read optionalRead = [read = std::move(read)]() -> std::optional<PlainDate> { return read(); };
    return new CalendarDateChipModel(std::move(label), false, std::move(optionalRead), clock, parent);
}

CalendarDateChipModel::CalendarDateChipModel(std::optional<QString> label, bool allowsClear, Read read, Clock &clock,
                                             QObject *parent)
    : QObject(parent), m_label(std::move(label)), m_allowsClear(allowsClear), m_read(std::move(read)), m_clock(clock)
{ }

QString CalendarDateChipModel::displayText(const PlainDate &date)
{
    static const QLocale australian(QLocale::English, QLocale::Australia);
    const QTimeZone &zone = PlainDate::sydneyTimeZone();
    const auto instant = date.date(std::nullopt, zone);
    if (!instant)
        return date.toString();
    return australian.toString(instant->toTimeZone(zone).date(), QStringLiteral("d MMMM yyyy"));
}

QString CalendarDateChipModel::dateText() const
{
    const auto date = m_read();
    return date ? displayText(*date) : QStringLiteral("Select date…");
}

QString CalendarDateChipModel::accessibleLabel() const
{
    return m_label ? *m_label + QStringLiteral(": ") + dateText() : dateText();
}

void CalendarDateChipModel::togglePresented()
{
    setPresented(!m_isPresented);
}

void CalendarDateChipModel::dismiss()
{
    setPresented(false);
}

void CalendarDateChipModel::contentShown()
{
    m_typedInput.clear();
    setRejected(false);
}

void CalendarDateChipModel::commitTypedInput()
{
    if (const auto date = PlainDate::fromUserText(m_typedInput)) {
        store(date);
        setPresented(false);
        return;
    }
    QString trimmed = m_typedInput;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    setRejected(!trimmed.isEmpty());
}

QDate CalendarDateChipModel::calendarSelection() const
{
    const QTimeZone &zone = PlainDate::sydneyTimeZone();
    if (const auto date = m_read()) {
        if (const auto instant = date->date(std::nullopt, zone))
            return instant->toTimeZone(zone).date();
    }
    return m_clock.now().toTimeZone(zone).date();
}

void CalendarDateChipModel::pickInCalendar(const QDate &day)
{
    const PlainDate picked{day.year(), day.month(), day.day()};
    if (m_read() == picked)
        return;
    store(picked);
    setPresented(false);
}

void CalendarDateChipModel::pickToday()
{
    store(PlainDate::fromDate(m_clock.now(), PlainDate::sydneyTimeZone()));
    setPresented(false);
}

void CalendarDateChipModel::clear()
{
    store(std::nullopt);
    setPresented(false);
}

void CalendarDateChipModel::store(const std::optional<PlainDate> &date)
{
    if (date || m_allowsClear)
        emit dateEdited(date);
    emit dateChanged();
}

void CalendarDateChipModel::setPresented(bool presented)
{
    assignAndNotify(*this, m_isPresented, presented, &CalendarDateChipModel::isPresentedChanged);
}

void CalendarDateChipModel::setRejected(bool rejected)
{
    assignAndNotify(*this, m_typedInputRejected, rejected, &CalendarDateChipModel::typedInputRejectedChanged);
}
