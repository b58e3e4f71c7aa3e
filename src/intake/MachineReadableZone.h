#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The two lines at the foot of a passport's photo page, as recognised text shows them: the holder's
// names in the first line; the passport number, birth date and expiry, each with its check digit, in
// the second, which ends with a check digit over all three (the composite one). Recognition reads
// the zone imperfectly, so it is found tolerantly: spaces inside a line are dropped, "«" is read as
// "<<", a line may be one character short or long of its 44 (a filler run shortened or lengthened),
// letters read in lower case whose small shape is the capital's or a digit's ("o", "s", "i", "l",
// "b", "g") are read as the zone's capitals, and in the checked fields the letters and digits
// recognition confuses ("O" and "0", "I" and "1", "S" and "5", "B" and "8", "Z" and "2", and "b" for
// "6", "g" for "9") are put right where the check digits say which was printed. A value is taken
// from the zone only when its own check digit and the composite one both agree: either alone lets
// one misread character in ten through. Lines that needed a lower-case letter read as a capital are
// a zone only when all their check digits agree: small letters are what ordinary text is made of.
struct MachineReadableZone
{
    // The checked fields of the second line.
    enum class Field {
        passportNumber,
        dateOfBirth,
        dateOfExpiry,
    };

    QString surname;    // "<" between words read as a space
    QString givenNames; // empty when the zone names none
    // Whether the names line was read at its full length with no doubt on it: a letter lost or
    // doubted there leaves the names unsure even when the second line's checks agree.
    bool namesSure = false;
    QString passportNumber;            // empty unless its check digits agree
    std::optional<QDate> dateOfBirth;  // the last hundred years up to today, when its checks agree
    std::optional<QDate> dateOfExpiry; // this century, when its checks agree
    // The second line as read, its digits put right where the fields hold digits only: what a
    // value printed elsewhere on the page is checked against (allowsNumber(), allowsDate()). Empty
    // when its fields do not stand where they should (a character lost or gained among them).
    QString secondLine;

    // Whether the passport number, birth date and expiry were all read with their check digits.
    bool checked() const { return !passportNumber.isEmpty() && dateOfBirth && dateOfExpiry; }

    // Whether a value a label elsewhere on the page gives a field may be offered beside this zone:
    // when the zone verified its own reading of the field, only that value; otherwise when the value,
    // put in the zone in place of what was read there, passes the field's check digit and the
    // composite one, or when the zone reads the same value even though its checks fail. A value the
    // zone reads otherwise and its check digits do not vouch for is in doubt: neither is offered. A
    // zone whose fields are out of place, or a date field that reads as no date, disputes nothing.
    bool allowsNumber(const QString &printed) const;
    bool allowsDate(Field field, QDate printed) const;

    // The first zone in `text`: a line "P" + type + issuing state + names of 43 to 45 characters
    // and the next line of 43 to 45 whose first 28 (the checked fields) are capitals, digits and "<"
    // (a line wrapped onto the one after it read whole), look-alikes in lower case read as capitals
    // where all the check digits then agree. Nothing when there is no such pair.
    static std::optional<MachineReadableZone> find(const QString &text);

    // Whether a word printed elsewhere on the page, as read, is the zone's word `zoneWord` (capitals)
    // with letters in it that recognition reads for a printed letter that lost a stroke ("C" for
    // "O", "F" for "E", "1" for "I"): at most one in four of its letters, in a word of three or
    // more. A word read the same is not, nor one whose zone reading is the likelier misreading.
    static bool readAlike(const QString &printed, const QString &zoneWord);

    // The check digit of a field (digits, capitals and "<", weighted 7, 3, 1 in turn); nothing when
    // the field holds any other character.
    static std::optional<int> checkDigit(QStringView field);
};
