#pragma once

#include "foundation/time/Clock.h"

#include <QSet>
#include <QString>

#include <optional>

// The plausibility checks an extractor runs on a value before it is proposed. Each takes the values
// as the document reader gave them (untrimmed) and gives a short warning to show beside the field,
// or nothing; a warning never blocks a value. A "digit" is a cluster whose first code point is
// numeric; characters are counted in clusters. Dates are read as intake reads printed dates, so a
// date it cannot read (a two-digit year among them) never raises a warning.
namespace IntakeChecks {

// A BSB is six digits, optionally grouped by hyphens or spaces ("062-000", "062 000", "062000").
std::optional<QString> bsbWarning(const std::optional<QString> &bsb);
// The first name must occur in the full name, ignoring case, anywhere (no word boundaries).
std::optional<QString> firstNameWarning(const std::optional<QString> &fullName,
                                        const std::optional<QString> &firstName);
// A person's name holds at least two letters: a mark or a digit read where a name stands is none.
std::optional<QString> nameWarning(const std::optional<QString> &name);
// A stated age (a whole number) must be within a year of the whole years between the dates of birth
// and death. No warning when any of the three is not read.
std::optional<QString> ageWarning(const std::optional<QString> &age, const std::optional<QString> &dateOfBirth,
                                  const std::optional<QString> &dateOfDeath);
// A death is on or after the birth it ends: a date of death before the date of birth means one of the
// two was read for the other, or for another date of the certificate (its registration). No warning
// when either is not read.
std::optional<QString> deathAfterBirthWarning(const std::optional<QString> &dateOfBirth,
                                              const std::optional<QString> &dateOfDeath);
// A registration number is four or more digits, perhaps after a register's capital letters or three
// ("D192728"), optionally with a four-digit year.
std::optional<QString> registrationNumberWarning(const std::optional<QString> &registrationNumber);
// A document whose printed expiry day has begun by `clock`'s now (in local time) has expired: one
// expiring today already has.
std::optional<QString> expiryWarning(const std::optional<QString> &expiryDate, const Clock &clock);
// Whether a holder born on `dateOfBirth` is born by `clock`'s today: a later date is another date
// read for it, or a date's figures misread. True when it cannot be read.
bool bornByToday(const std::optional<QString> &dateOfBirth, const Clock &clock);
// Whether a document issued for `longestYears` years at most may expire on `expiryDate`: no later
// than `longestYears` and one more after `clock`'s today (a licence may run on to its holder's
// birthday after its years). A later date is a year misread. True when it cannot be read.
bool expiresWithinTerm(const std::optional<QString> &expiryDate, const Clock &clock, int longestYears);
// An ASX code is three to five upper-case letters or digits.
std::optional<QString> asxCodeWarning(const std::optional<QString> &code);

// Whether a document's holder was born before it expires, and `leastYears` years before it at
// least (a document issued only to holders of an age): a date of birth on or after the expiry, or
// too near it, is one of the two read for the other, or another date of the document (its issue)
// read for one of them. True when either date cannot be read.
bool bornBeforeExpiry(const QString &dateOfBirth, const QString &expiry, int leastYears = 0);

// Where a date stands among the dates an identity document prints: its expiry the last of them, its
// holder's birth the first.
enum class DateBound {
    last,
    first,
};
// Whether no date `documentText` prints lies after `date` (`bound` last) or before it (first): a
// card or a passport prints its issue between its holder's birth and its expiry, so a date read for
// either with a later, or an earlier, date printed beside it is another of its dates read for it
// (the issue taken for the expiry from a row of dates). True when `date` cannot be read.
bool boundsPrintedDates(const QString &date, const QString &documentText, DateBound bound);

// Whether the field `key` holds a person's name (or names).
bool isPersonNameKey(const QString &key);

// A word of a person's name that recognition may well have misread though it was sure of it: one
// starting with a lower-case "l" where a capital "I" is meant ("Douglas lan MCALLISTER"), other
// than the particles names hold ("la", "le"). Gives the warning to show, or nothing.
std::optional<QString> misreadNameWarning(const QString &name);
// `name` with each word misreadNameWarning() doubts read as most likely meant: its lower-case "l"
// a capital "I" ("Douglas Ian MCALLISTER").
QString likelyName(const QString &name);

// Whether `value` can be the value of the field `key` at all, so that it may be offered: no value
// is itself a label (its RecordPatterns::labelKey() one of `labelKeys`, or starting with one and a
// space), nor made only of the words labels are made of ("ACCOUNT HOLDER"); a date field's value
// reads as a date; a person's name holds letters and no digits, colon or slash; a number, a reference or
// an account holds a digit (a bank account's number five at least); a postcode is four digits; an age a whole number; a
// state one of the eight.
bool fitsFieldType(const QString &key, const QString &value, const QSet<QString> &labelKeys);

// Whether `documentText` prints the street of `street` ("22 Jacaranda Parade", "Unit 3 22 ...")
// with no other number before it: the same street printed twice under different numbers (a place
// of death and a residence at home) has one of them misread, and which is not known; so has the same
// number printed twice before names a letter apart. True when `street` holds no number and name.
bool streetNumberAgrees(const QString &street, const QString &documentText);

// `name`, an organisation's name as read, with its last word mended where recognition misreads
// "Ltd" ("Lid", "Lld", "Itd", "L1d"): no issuer's name ends in such a word.
QString mendedCompanySuffix(const QString &name);

// Whether every word of `value` names what insurance covers, qualifies a product or joins them: the
// name of a product ("Home and Contents Insurance"), never of the insurer that sells it.
bool namesOnlyCover(const QString &value);

// Whether `documentText` prints `name` (an issuer's name as read, its "Limited" or "Ltd" aside) after
// a capitalised word that is no word a sentence starts a name with ("the", "by", "of"): "Shield
// Insurance Ltd" where "Example Shield Insurance Ltd" is printed too. Such a name is the end of the
// issuer's, its first word lost to recognition where it was read.
bool tailOfLongerName(const QString &name, const QString &documentText);

} // namespace IntakeChecks
