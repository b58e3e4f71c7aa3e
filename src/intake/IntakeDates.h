#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Dates as documents print them, read in the en_AU locale and written in Australian form. A printed
// date is read by the first of "d MMMM yyyy", "d MMM yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"
// and "dd-MM-yyyy" that reads the whole text (trimmed of white space and line breaks) as a day of
// 1900 or later. A reading before 1900 is a two-digit year taken literally ("05/03/24" as the year
// 24), never a date a document means, so that format counts as not reading the text. Failing those,
// the other common printed forms are read: the month abbreviated any way or in capitals ("18 Sep
// 2028", "18 SEPT 2028"), dots or dashes between the parts ("18.09.2028"), the month first
// ("September 18, 2028"), an ordinal day in figures or in words ("the fourteenth day of August
// 2019", its year in figures), and two-digit years ("18/9/28"), which are this century's
// up to twenty years ahead of today and the last century's beyond. Safe on any thread.

// A full stop or comma after the date (a sentence's end) is no part of it. A text read from a scan
// that does not read as a date is read once more with repairedDigits().

// A regular expression (no groups of its own) that matches a date in one of the printed forms
// above inside a longer text.
QString intakeDatePattern();
// The same, its words perhaps broken over lines as running text breaks them ("the 23rd day\nof
// August 2011"): a match is read as a date once its white space is made single spaces.
QString intakeDatePatternOverLines();

// The day of the printed date; nothing for absent, blank or unreadable text.
std::optional<QDate> parseIntakeDate(const std::optional<QString> &text);
// The day written "yyyy-MM-dd" ("2024-03-05"); nothing when the text is not read as a date.
std::optional<QString> intakeISODate(const std::optional<QString> &text);
// The day written "MMMM yyyy" ("April 2025"); nothing when the text is not read as a date.
std::optional<QString> intakeMonthYear(const std::optional<QString> &text);
// The day written "d MMMM yyyy" ("5 March 2024") for file names; text that is not read as a date
// comes back trimmed; nothing for absent or blank text.
std::optional<QString> intakeDisplayDate(const std::optional<QString> &text);

// `text` with the letters text recognition mistakes for digits put right inside numbers: within a
// run of digits and such letters that holds at least one digit and stands as a word, "O" and "o"
// become "0", "S" and "s" "5", and "I", "l" and "|" "1" ("1O/O3/2O24" gives "10/03/2024", "l2" gives
// "12"). Words without a digit, names among them, are left as they are.
QString repairedDigits(const QString &text);
