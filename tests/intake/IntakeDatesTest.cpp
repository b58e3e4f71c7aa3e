/*
 * Checks the reading of dates as documents print them, from numeric and month-name forms to days
 * and years written out in words, and the writing of them back as ISO, month-and-year and display
 * text. Two tables drive the parser and the functions built on it with the same strings, one of
 * texts that must read and one of texts that must come back absent, so the functions cannot drift
 * apart on what counts as a date. The remaining tests pin down the year given to two figures, the
 * fallback of the display form to the original text, and reading away from the main thread. Day
 * comes before month in the numeric forms unless the year leads.
 */
#include "intake/IntakeDates.h"

#include "intake/AustralianDateFormat.h"

#include <QDate>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

TEST(IntakeDatesTest, ReadsEachOfTheSixPrintedFormats)
{
    // Most rows use a day and month that would give another date if swapped: "05/03/2024" must be
    // 5 March, and "03-05-2024" must be 3 May. The rows ending in "61" expect 1961, which holds
    // while 2061 lies more than twenty years ahead.
    const struct
    {
        QString printed;
        QString iso;
    } cases[] = {
        {QStringLiteral("5 March 2024"), QStringLiteral("2024-03-05")},    // d MMMM yyyy
        {QStringLiteral("5 Mar 2024"), QStringLiteral("2024-03-05")},      // d MMM yyyy
        {QStringLiteral("05/03/2024"), QStringLiteral("2024-03-05")},      // dd/MM/yyyy
        {QStringLiteral("5/3/2024"), QStringLiteral("2024-03-05")},        // d/M/yyyy
        {QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05")},      // yyyy-MM-dd
        {QStringLiteral("03-05-2024"), QStringLiteral("2024-05-03")},      // dd-MM-yyyy
        {QStringLiteral("  \n3/4/2025 \t"), QStringLiteral("2025-04-03")}, // trimmed first
        {QStringLiteral("5 Sept 2024"), QStringLiteral("2024-09-05")},     // the locale's short month
        {QStringLiteral("1 June 2024"), QStringLiteral("2024-06-01")},
        {QStringLiteral("1 July 1900"), QStringLiteral("1900-07-01")},
        // The other forms documents print.
        {QStringLiteral("18 Sep 2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18 SEPT 2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18 SEP. 2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18-Sep-2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18.09.2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18th September 2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("18th day of September 2028"), QStringLiteral("2028-09-18")},
        {QStringLiteral("September 18, 2028"), QStringLiteral("2028-09-18")},
        // The day in words, as deeds and wills print it.
        {QStringLiteral("fourteenth day of August 2019"), QStringLiteral("2019-08-14")},
        {QStringLiteral("the Twenty-Third day of May, 2011"), QStringLiteral("2011-05-23")},
        {QStringLiteral("thirty first of January 2020"), QStringLiteral("2020-01-31")},
        {QStringLiteral("TWENTIETH DAY OF MARCH 1998"), QStringLiteral("1998-03-20")},
        {QStringLiteral("first day of July 2024"), QStringLiteral("2024-07-01")},
        // The year in words too, as an engrossed will writes it.
        {QStringLiteral("Seventeenth day of March Two thousand and twenty-one"), QStringLiteral("2021-03-17")},
        {QStringLiteral("the first day of July nineteen hundred and ninety-eight"), QStringLiteral("1998-07-01")},
        {QStringLiteral("ninth day of May two thousand and five"), QStringLiteral("2005-05-09")},
        {QStringLiteral("twenty-first day of June in the year two thousand and twenty-two"),
         QStringLiteral("2022-06-21")},
        {QStringLiteral("TENTH DAY OF JUNE TWO THOUSAND"), QStringLiteral("2000-06-10")},
        // A form's printed "20" with the year's last figures written in its blank.
        {QStringLiteral("4TH day of JUNE 20 18"), QStringLiteral("2018-06-04")},
        {QStringLiteral("Sept 18 2028"), QStringLiteral("2028-09-18")},
        // Two-digit years: this century's up to twenty years ahead, else the last century's.
        {QStringLiteral("18/9/28"), QStringLiteral("2028-09-18")},
        {QStringLiteral("05-03-24"), QStringLiteral("2024-03-05")},
        {QStringLiteral("02/11/61"), QStringLiteral("1961-11-02")},
        {QStringLiteral("02 NOV 61"), QStringLiteral("1961-11-02")},
        // A bilingual document's month in two languages, the first naming it.
        {QStringLiteral("14 MAR/MARS 82"), QStringLiteral("1982-03-14")},
        {QStringLiteral("02 FEB/F\u00c9V 2031"), QStringLiteral("2031-02-02")},
        {QStringLiteral("02 FEB/FEV 31"), QStringLiteral("2031-02-02")},
    };
    // Both functions are held to one expected value, so a form added to the table is tested as
    // text and as a QDate together.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed.toStdString());
        EXPECT_EQ(intakeISODate(c.printed), c.iso);
        EXPECT_EQ(parseIntakeDate(c.printed), QDate::fromString(c.iso, Qt::ISODate));
    }
}

// A text is read whole or not at all: "5/3/2024 at noon" holds a good date but is still refused
// because of the words after it.
TEST(IntakeDatesTest, ReadsNothingItCannotReadWhole)
{
    // Several rows sit just past something the first table accepts. 1 July 1900 reads and 1 July
    // 1899 does not; "20 18" reads as 2018 but "19 18" is refused; two month names may share a
    // slash, but not three, nor with the foreign one first. 31 February and 31 September are well
    // formed but name days that do not exist, and "5.3-2024" mixes its separators.
    const std::optional<QString> unreadable[] = {
        std::nullopt,
        QStringLiteral("   "),
        QStringLiteral("next Tuesday"),
        QStringLiteral("early 2025"),
        QStringLiteral("31/02/2024"),
        QStringLiteral("5/3/2024 at noon"),
        QStringLiteral("18 Sap 2028"),
        QStringLiteral("5.3-2024"),
        QStringLiteral("31 Sep 2024"),
        QStringLiteral("1 July 1899"),
        QStringLiteral("14 MAR/MARS/MARZO 82"),
        QStringLiteral("14 MARS/MAR 82"),
        QStringLiteral("thirty-second day of May 2019"),
        QStringLiteral("thirty-first day of June 2019"),
        QStringLiteral("twenty-twelfth day of May 2019"),
        QStringLiteral("fourteenth day of August 19"),
        QStringLiteral("fortnight of August 2019"),
        QStringLiteral("ninth day of May two thousand and ninety-twelve"),
        QStringLiteral("ninth day of May twenty twenty"),
        QStringLiteral("4 June 19 18"),
    };
    for (const auto &text : unreadable) {
        // An absent entry has no text to show in a failure, so a marker stands in for it.
        SCOPED_TRACE(text.value_or(QStringLiteral("<absent>")).toStdString());
        // Failure is an absent optional, not an invalid QDate, so callers test for a value and
        // need not call isValid().
        EXPECT_EQ(parseIntakeDate(text), std::nullopt);
        EXPECT_EQ(intakeISODate(text), std::nullopt);
        EXPECT_EQ(intakeMonthYear(text), std::nullopt);
    }
}

// Puts one string through a single pattern and through the whole reader. Both take the day first
// and agree on 5 March; they differ only in the year, 24 against 2024.
TEST(IntakeDatesTest, AFourDigitYearPatternAloneReadsATwoDigitYearLiterally)
{
    // Why a reading before 1900 is refused: the pattern itself reads "24" as the year 24; the
    // two-digit year is read as one instead.
    EXPECT_EQ(AustralianDateFormat(QStringLiteral("dd/MM/yyyy")).parse(QStringLiteral("05/03/24")), QDate(24, 3, 5));
    EXPECT_EQ(parseIntakeDate(QStringLiteral("05/03/24")), QDate(2024, 3, 5));
}

// The two writers treat unreadable text differently: the month form is absent for it, as the table
// above shows, while the display form hands the text back trimmed so that the user's words are not
// lost.
TEST(IntakeDatesTest, WritesMonthsAndDisplayDatesInAustralianForm)
{
    // Day-first order decides the month here: 3/4/2025 is 3 April, where a month-first reading
    // would give March.
    EXPECT_EQ(intakeMonthYear(QStringLiteral("3/4/2025")), QStringLiteral("April 2025"));
    EXPECT_EQ(intakeMonthYear(QStringLiteral("5 Sept 2024")), QStringLiteral("September 2024"));
    EXPECT_EQ(intakeDisplayDate(QStringLiteral("2024-03-05")), QStringLiteral("5 March 2024"));
    EXPECT_EQ(intakeDisplayDate(QStringLiteral("  circa 1950 ")), QStringLiteral("circa 1950"));
    EXPECT_EQ(intakeDisplayDate(QStringLiteral("05/03/24")), QStringLiteral("5 March 2024"));
    // 13 cannot be a month, and the parts are not swapped to make 13 May, so the text comes back
    // as it was.
    EXPECT_EQ(intakeDisplayDate(QStringLiteral("05/13/24")), QStringLiteral("05/13/24"));
    // A null string counts as no value, just as an absent optional does, and gives no display
    // text.
    EXPECT_EQ(intakeDisplayDate(QString()), std::nullopt);
    EXPECT_EQ(intakeDisplayDate(std::nullopt), std::nullopt);
}

// Uses "Sept", a spelling that depends on the locale's month names, so the result shows that those
// names are found on a second thread as well.
TEST(IntakeDatesTest, ReadsTheSameOnAWorkerThread)
{
    std::optional<QString> onWorker;
    // The lambda writes to a local variable by reference, so this function must not return before
    // the thread has ended.
    QThread *worker = QThread::create([&onWorker] { onWorker = intakeISODate(QStringLiteral("5 Sept 2024")); });
    worker->start();
    // Waiting comes before both the delete and the comparison: a QThread must not be destroyed
    // while it runs, and the result may be read only once the worker has finished writing it.
    worker->wait();
    delete worker;
    EXPECT_EQ(onWorker, QStringLiteral("2024-09-05"));
}
