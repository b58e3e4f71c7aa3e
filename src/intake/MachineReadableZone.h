#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The two 44-character lines at the foot of a passport's photo page, as recognised text shows them:
// the holder's names in the first line, the passport number with its check digit in the second. The
// rules-based reader takes them when the page's printed labels are not read. The zone's dates carry
// two-digit years, which intake never reads as dates, so they are not taken from it.
struct MachineReadableZone
{
    QString surname;    // "<" between words read as a space
    QString givenNames; // empty when the zone names none
    // The number when its check digit is right; empty otherwise, so a misread number is never taken.
    QString passportNumber;

    // The first zone in `text`: a line "P" + type + issuing state + names, 44 characters long
    // (spaces and tabs around it ignored), and the next line of 44 characters. Nothing when there is
    // no such pair.
    static std::optional<MachineReadableZone> find(const QString &text);

    // The check digit of a field (digits, capitals and "<", weighted 7, 3, 1 in turn); nothing when
    // the field holds any other character.
    static std::optional<int> checkDigit(QStringView field);
};
