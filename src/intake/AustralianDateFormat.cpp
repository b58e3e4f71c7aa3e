/*
 * Converts between text and QDate through ICU, using one SimpleDateFormat built from the pattern
 * and a fresh UTC calendar for each call. The constructor leaves m_format null when ICU rejects
 * the pattern; parse() then returns nothing and format() an empty string. Formatter and calendars
 * share UTC, so a day cannot shift on its way through.
 */
#include "intake/AustralianDateFormat.h"

#include <unicode/calendar.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// A strict Gregorian calendar in UTC: the day read is the day written.
std::unique_ptr<icu::Calendar> utcCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone it is given, so it gets a clone of ICU's shared GMT
    // object.
    auto calendar =
        std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), icu::Locale("en", "AU"), status);
    if (U_FAILURE(status))
        return nullptr;
    calendar->setLenient(false);
    return calendar;
}

} // namespace

struct AustralianDateFormat::Format
{
    icu::SimpleDateFormat icu;
};

AustralianDateFormat::AustralianDateFormat(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format =
        std::make_unique<Format>(Format{icu::SimpleDateFormat(toUnicode(pattern), icu::Locale("en", "AU"), status)});
    if (U_FAILURE(status))
        return;
    format->icu.setLenient(false);
    format->icu.setTimeZone(*icu::TimeZone::getGMT());
    m_format = std::move(format);
}

AustralianDateFormat::~AustralianDateFormat() = default;

std::optional<QDate> AustralianDateFormat::parse(const QString &text) const
{
    const std::unique_ptr<icu::Calendar> calendar = utcCalendar();
    if (!m_format || !calendar || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString unicode = toUnicode(text);
    icu::ParsePosition position(0);
    // A new calendar holds the current moment; clearing it keeps today's values out of fields the
    // pattern does not set.
    calendar->clear();
    m_format->icu.parse(unicode, *calendar, position);
    if (position.getErrorIndex() != -1 || position.getIndex() != unicode.length())
        return std::nullopt;
    // A strict calendar checks its fields when they are computed, so a day such as 31 February can
    // still fail here, through status, after the text itself was read.
    UErrorCode status = U_ZERO_ERROR;
    const int era = calendar->get(UCAL_ERA, status);
    const int year = calendar->get(UCAL_YEAR, status);
    // ICU counts months from 0: June is 5 there and 6 in QDate, and format() takes the 1 off
    // again.
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int day = calendar->get(UCAL_DATE, status);
    // The year 44 BC also has UCAL_YEAR 44; only the era tells it from AD 44.
    if (U_FAILURE(status) || era != icu::GregorianCalendar::AD)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString AustralianDateFormat::format(const QDate &date) const
{
    const std::unique_ptr<icu::Calendar> calendar = utcCalendar();
    if (!m_format || !calendar || !date.isValid())
        return {};
    calendar->clear();
    calendar->set(date.year(), date.month() - 1, date.day());
    icu::UnicodeString written;
    icu::FieldPosition field;
    m_format->icu.format(*calendar, written, field);
    return fromUnicode(written);
}
