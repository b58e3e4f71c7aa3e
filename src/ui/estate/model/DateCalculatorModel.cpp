/*
 * Holds the inputs of two independent calculations, a date moved by a count and the span between
 * two dates, and works out the results afresh at each call instead of storing them. The setters go
 * through store(), whose changed() signal is the cue to read the results again. The static
 * functions do the date arithmetic and wording without touching the inputs.
 */
#include "ui/estate/model/DateCalculatorModel.h"

#include "foundation/time/Clock.h"
#include "foundation/time/DateFormatter.h"
#include "records/BusinessDayCalculator.h"
#include "reminders/MatterScheduleEngine.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

bool outsideTable(long year)
{
    return year < BusinessDayCalculator::firstCoveredYear() || year > BusinessDayCalculator::lastCoveredYear;
}

QString tableYears()
{
    return QString::number(BusinessDayCalculator::firstCoveredYear()) + u'-'
        + QString::number(BusinessDayCalculator::lastCoveredYear);
}

} // namespace

DateCalculatorModel::DateCalculatorModel(Clock &clock, QObject *parent) : ViewModel(parent)
{
    // One clock reading serves all three dates, so they cannot fall on either side of midnight.
    const PlainDate today = PlainDate::fromDate(clock.now(), PlainDate::sydneyTimeZone());
    m_addBase = today;
    m_fromDate = today;
    m_toDate = today;
}

const QList<long> &DateCalculatorModel::presets()
{
    static const QList<long> values{5, 14, 21, 28};
    return values;
}

QString DateCalculatorModel::modeTitle(DayMode mode)
{
    return mode == DayMode::business ? u"Business days"_s : u"Calendar days"_s;
}

template <typename T>
void DateCalculatorModel::store(T &member, const T &value)
{
    // An equal value emits nothing: setting 5000 while the count is already 3650 clamps to 3650
    // and stays silent.
    if (member == value)
        return;
    member = value;
    emit changed();
}

void DateCalculatorModel::setAddBase(const PlainDate &date)
{
    store(m_addBase, date);
}

void DateCalculatorModel::setAddCount(long count)
{
    store(m_addCount, clampedCount(count));
}

void DateCalculatorModel::setAddMode(DayMode mode)
{
    store(m_addMode, mode);
}

void DateCalculatorModel::setFromDate(const PlainDate &date)
{
    store(m_fromDate, date);
}

void DateCalculatorModel::setToDate(const PlainDate &date)
{
    store(m_toDate, date);
}

void DateCalculatorModel::toggleDirection()
{
    // The limits are symmetric, so negating a held count never leaves the range or overflows.
    setAddCount(-m_addCount);
}

void DateCalculatorModel::choosePreset(long preset)
{
    // From -14, preset 21 gives -21; a count of 0 takes the preset as positive.
    setAddCount(m_addCount < 0 ? -preset : preset);
}

bool DateCalculatorModel::isPresetSelected(long preset) const
{
    return std::labs(m_addCount) == preset;
}

QString DateCalculatorModel::spanText() const
{
    const long calendarDays = PlainDate::days(m_fromDate, m_toDate);
    const auto business = BusinessDayCalculator::businessDaysBetween(m_fromDate, m_toDate);
    return dayPhrase(calendarDays, u"calendar day"_s) + u" · "_s
        + dayPhrase(business ? business->first : 0, u"business day"_s);
}

bool DateCalculatorModel::spanIsEstimate() const
{
    // Equal dates span nothing, so they are no estimate whatever their year.
    return m_fromDate != m_toDate && (outsideTable(m_fromDate.year) || outsideTable(m_toDate.year));
}

long DateCalculatorModel::clampedCount(long count)
{
    return std::clamp(count, -kCountLimit, kCountLimit);
}

DateCalculatorModel::Shift DateCalculatorModel::shiftedDate(long count, const PlainDate &from, bool businessDays)
{
    // Clamped here too, as callers can reach this static function without going through
    // setAddCount().
    const long bounded = clampedCount(count);
    if (!businessDays)
        return {from.adding(bounded), false};
    const PlainDate date = BusinessDayCalculator::addBusinessDays(bounded, from);
    // Checking both ends is enough, because the covered years are one unbroken range; a count of 0
    // is never an estimate.
    return {date, bounded != 0 && (outsideTable(from.year) || outsideTable(date.year))};
}

QString DateCalculatorModel::longDateText(const PlainDate &date)
{
    const auto instant = date.date(std::nullopt, PlainDate::sydneyTimeZone());
    return instant ? MatterScheduleEngine::longDateFormatter().string(*instant) : date.toString();
}

QString DateCalculatorModel::dayPhrase(long count, const QString &unit)
{
    // The sign is written separately, so the plural depends on size alone: -1 gives "−1 calendar
    // day", 0 gives "0 calendar days".
    const long magnitude = std::labs(count);
    QString text = count < 0 ? QString(QChar(0x2212)) : QString();
    text += QString::number(magnitude) + u' ' + unit;
    if (magnitude != 1)
        text += u's';
    return text;
}

QString DateCalculatorModel::addEstimateText()
{
    return u"Estimate only — part of this calculation is outside the NSW holiday table ("_s + tableYears()
        + u"). Check the official holiday calendar."_s;
}

QString DateCalculatorModel::spanEstimateText()
{
    return u"Estimate only — this range extends outside the NSW holiday table ("_s + tableYears() + u")."_s;
}
