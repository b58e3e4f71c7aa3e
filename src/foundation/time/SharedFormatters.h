#pragma once

#include "foundation/time/DateFormatter.h"

#include <QString>
#include <QStringView>

#include <optional>

// The date and money formatters shared by every service and screen. Each is built once, on first
// use (thread-safe), and never changed after.
class SharedFormatters final
{
public:
    // The user's locale and the machine's time zone.
    static const DateFormatter &mediumDate();     // e.g. 5 Mar 2024
    static const DateFormatter &longDate();       // e.g. 5 March 2024
    static const DateFormatter &mediumDateTime(); // e.g. 5 Mar 2024, 3:04 PM
    static const DateFormatter &dayMonthYear();   // dd/MM/yyyy

    static const DateFormatter &isoDateUTC();             // yyyy-MM-dd, UTC
    static const DateFormatter &australianDayMonthYear(); // dd/MM/yyyy, Australia/Sydney
    static const DateFormatter &australianISODate();      // yyyy-MM-dd, Australia/Sydney
    static const DateFormatter &australianLongDate();     // d MMMM yyyy, en_AU, the machine's zone

    // A fixed-format formatter for Sydney dates with digits-only output.
    static DateFormatter makeSydneyPOSIXFormatter(const QString &format);

    // Australian dollars from exact decimal text ("1234.5", "-3", "0.125"): "$1,234.50",
    // "-$3.00", "$0.12". Rounds half to even at the cent; nothing when the text is not a plain
    // decimal number (optional sign, digits, optional point and digits).
    static std::optional<QString> formatAUD(QStringView decimalText);

    SharedFormatters() = delete;
};
