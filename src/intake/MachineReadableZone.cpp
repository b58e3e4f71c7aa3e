#include "intake/MachineReadableZone.h"

#include "intake/RecordPatterns.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <array>
#include <utility>

namespace {

constexpr qsizetype kNumberLength = 9;
constexpr qsizetype kLineLength = 44;
// The second line's fields: number, its check, nationality, birth date, its check, sex, expiry, its check.
constexpr qsizetype kBirthStart = 13;
constexpr qsizetype kExpiryStart = 21;
constexpr qsizetype kCheckedLength = 28;

// The pairs of a letter and the digit recognition mistakes it for, in the zone's font.
constexpr std::array<std::pair<char16_t, char16_t>, 6> kConfusions{
    {{u'O', u'0'}, {u'I', u'1'}, {u'S', u'5'}, {u'B', u'8'}, {u'Z', u'2'}, {u'G', u'6'}}};

// "<" fills the zone's fields and stands between words.
QString zoneWords(QStringView field)
{
    return field.toString().replace(QLatin1Char('<'), QLatin1Char(' ')).simplified();
}

// A line of the zone as recognition gave it, put back together: no spaces, "«" as "<<", no doubt
// marks (the check digits vouch for what they cover).
QString zoneLine(const QString &line)
{
    QString joined;
    for (const QChar c : line) {
        if (c.isSpace() || c == QChar(RecordPatterns::kDoubtful))
            continue;
        if (c == QChar(0x00AB))
            joined += QStringLiteral("<<");
        else if (c == QChar(0x00A3))
            joined += QLatin1Char('E'); // the zone's "E" read as a pound sign
        else if (c == QChar(0x2039))
            joined += QLatin1Char('<');
        else
            joined += c;
    }
    return joined;
}

bool zoneLength(const QString &line)
{
    return line.size() >= kLineLength - 1 && line.size() <= kLineLength + 1;
}

QChar asDigit(QChar c)
{
    for (const auto &[letter, digit] : kConfusions) {
        if (c == QChar(letter))
            return QChar(digit);
    }
    return c == QLatin1Char('L') ? QLatin1Char('1') : c;
}

QChar asLetter(QChar c)
{
    for (const auto &[letter, digit] : kConfusions) {
        if (c == QChar(digit))
            return QChar(letter);
    }
    return c;
}

// The field read as digits, and whether its check digit agrees.
std::optional<QString> checkedDigits(QStringView field, QChar check)
{
    QString digits;
    for (const QChar c : field)
        digits += asDigit(c);
    const QChar printed = asDigit(check);
    const std::optional<int> expected = MachineReadableZone::checkDigit(digits);
    if (!expected || !printed.isDigit() || printed.digitValue() != *expected)
        return std::nullopt;
    return digits;
}

// The passport number: as printed, or else read as one or two letters and then digits (how
// passports number), whichever agrees with its check digit first.
QString checkedNumber(QStringView field, QChar check)
{
    const QChar printed = asDigit(check);
    if (!printed.isDigit())
        return {};
    QStringList readings{field.toString()};
    for (const qsizetype letters : {1, 2}) {
        QString reading;
        for (qsizetype index = 0; index < field.size(); ++index) {
            const QChar c = field.at(index);
            reading += c == QLatin1Char('<') ? c : index < letters ? asLetter(c) : asDigit(c);
        }
        readings.append(reading);
    }
    for (const QString &number : std::as_const(readings)) {
        if (const std::optional<int> expected = MachineReadableZone::checkDigit(number);
            expected && *expected == printed.digitValue())
            return zoneWords(number);
    }
    return {};
}

// A "YYMMDD" date: a birth date lies in the hundred years up to today, an expiry in this century.
std::optional<QDate> zoneDate(const QString &digits, bool birth)
{
    const int yy = digits.first(2).toInt();
    const int month = digits.sliced(2, 2).toInt();
    const int day = digits.sliced(4, 2).toInt();
    const QDate today = QDate::currentDate();
    int year = today.year() / 100 * 100 + yy;
    if (birth && year > today.year())
        year -= 100;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<MachineReadableZone> MachineReadableZone::find(const QString &text)
{
    // The names are read up to the "<<" that ends the given names; the filler after it is often read
    // as other marks ("¢", "c", "e", "S"), which do not matter. Given names followed by anything but
    // that "<<" (or the line's end) are not read.
    static const QRegularExpression namesLine(
        QStringLiteral("^P[A-Z<][A-Z0-9<]{3}(?<surname>[A-Z0-9]+(?:<[A-Z0-9]+)*)"
                       "(?:<<(?<given>[A-Z0-9]+(?:<[A-Z0-9]+)*)(?=<<|<?$))?(?:<<|<?$)"));
    // The second line's checked fields come first; what follows them (optional data and a last check
    // digit over the line) is never read, so a mark misread there ("@" for "0") does not matter.
    static const QRegularExpression secondLine(QStringLiteral("^[A-Z0-9<]{28}"));
    const auto letters = [](const QString &field) {
        QString read;
        for (const QChar c : field)
            read += asLetter(c);
        return zoneWords(read);
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        const QString first = zoneLine(lines.at(index));
        const QString second = zoneLine(lines.at(index + 1));
        const QRegularExpressionMatch names = namesLine.match(first);
        if (!zoneLength(first) || !zoneLength(second) || !names.hasMatch() || !secondLine.match(second).hasMatch())
            continue;
        MachineReadableZone zone;
        zone.surname = letters(names.captured(QStringLiteral("surname")));
        zone.givenNames = letters(names.captured(QStringLiteral("given")));
        if (zone.surname.isEmpty())
            continue;
        if (second.size() >= kCheckedLength) {
            zone.passportNumber = checkedNumber(QStringView(second).first(kNumberLength), second.at(kNumberLength));
            if (const std::optional<QString> birth =
                    checkedDigits(QStringView(second).sliced(kBirthStart, 6), second.at(kBirthStart + 6)))
                zone.dateOfBirth = zoneDate(*birth, true);
            if (const std::optional<QString> expiry =
                    checkedDigits(QStringView(second).sliced(kExpiryStart, 6), second.at(kExpiryStart + 6)))
                zone.dateOfExpiry = zoneDate(*expiry, false);
        }
        return zone;
    }
    return std::nullopt;
}

std::optional<int> MachineReadableZone::checkDigit(QStringView field)
{
    static constexpr std::array<int, 3> kWeights{7, 3, 1};
    int sum = 0;
    for (qsizetype index = 0; index < field.size(); ++index) {
        const char16_t c = field.at(index).unicode();
        int value = 0;
        if (c >= u'0' && c <= u'9')
            value = c - u'0';
        else if (c >= u'A' && c <= u'Z')
            value = c - u'A' + 10;
        else if (c != u'<')
            return std::nullopt;
        sum += value * kWeights[size_t(index % 3)];
    }
    return sum % 10;
}
