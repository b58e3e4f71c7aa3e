#include "intake/MachineReadableZone.h"

#include "intake/RecordPatterns.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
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

// Lower-case letters recognition gives for the zone's capitals and digits: those whose small letter
// is the capital's shape made smaller ("o", "s", "z"), and those it reads for a stroke or a digit
// ("i" and "l" for "I" or "1", "b" for "6" or "8", "g" for "9" or "6"). Not "c" and "e", which it
// reads for the filler "<" as often, and not letters whose small shape is unlike the capital ("a",
// "f", "p"): a line of those is no zone.
bool foldsToZone(QChar c)
{
    static const QString lookAlikes = QStringLiteral("bgijklosuvwxyz");
    return lookAlikes.contains(c);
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

// A joined line with its look-alikes in lower case (and "|" for "I") as the capitals they stand for,
// character for character, in its first `length` characters; `folded` is set when any was.
QString zoneCapitals(const QString &joined, qsizetype length, bool &folded)
{
    QString capitals = joined;
    for (qsizetype index = 0; index < std::min(length, capitals.size()); ++index) {
        const QChar c = capitals.at(index);
        if (foldsToZone(c) || c == QLatin1Char('|')) {
            capitals[index] = c == QLatin1Char('|') ? QLatin1Char('I') : c.toUpper();
            folded = true;
        }
    }
    return capitals;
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

struct Span
{
    qsizetype start;
    qsizetype length;
};

Span spanOf(MachineReadableZone::Field field)
{
    switch (field) {
    case MachineReadableZone::Field::passportNumber:
        return {0, kNumberLength};
    case MachineReadableZone::Field::dateOfBirth:
        return {kBirthStart, 6};
    case MachineReadableZone::Field::dateOfExpiry:
        return {kExpiryStart, 6};
    }
    return {0, kNumberLength};
}

bool zoneCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit() || c == QLatin1Char('<');
}

// Whether the second line's fields stand where they should: the issuing state's three letters after
// the number and its check digit, and the holder's sex (or filler) after the birth date and its.
bool aligned(const QString &line)
{
    static const QString sexes = QStringLiteral("MFX<");
    for (qsizetype index = kNumberLength + 1; index < kBirthStart; ++index) {
        const QChar c = asLetter(line.at(index));
        if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && c != QLatin1Char('<'))
            return false;
    }
    return sexes.contains(line.at(kExpiryStart - 1));
}

// The second line as its checks read it: the dates and the check digits as digits; in the optional
// data after the checked fields, a mark that is no letter or digit as the filler it was printed as
// ("<" and "0" count alike); and when that data is filler only, its own check digit as filler too
// (it is "<" or "0" then, whatever recognition made of it).
QString checkableLine(const QString &line)
{
    QString checkable = line;
    for (const Span span : {Span{kBirthStart, 6}, Span{kExpiryStart, 6}}) {
        for (qsizetype index = span.start; index <= span.start + span.length; ++index)
            checkable[index] = asDigit(checkable.at(index));
    }
    checkable[kNumberLength] = asDigit(checkable.at(kNumberLength));
    const qsizetype composite = checkable.size() - 1;
    bool fillerOnly = true;
    for (qsizetype index = kCheckedLength; index < composite; ++index) {
        if (!zoneCharacter(checkable.at(index)))
            checkable[index] = QLatin1Char('<');
        if (index < composite - 1 && checkable.at(index) != QLatin1Char('<'))
            fillerOnly = false;
    }
    if (fillerOnly)
        checkable[composite - 1] = QLatin1Char('<');
    checkable[composite] = asDigit(checkable.at(composite));
    return checkable;
}

bool checkAgrees(QStringView field, QChar printed)
{
    const std::optional<int> expected = MachineReadableZone::checkDigit(field);
    return expected && printed.isDigit() && printed.digitValue() == *expected;
}

// Whether a field of a checkable line agrees with its own check digit and the line with its
// composite one (over the number, the dates and the optional data, each with its check digit).
bool verified(const QString &line, Span span)
{
    const QStringView view(line);
    const QString covered = view.first(kNumberLength + 1).toString() + view.sliced(kBirthStart, 7)
        + view.sliced(kExpiryStart, line.size() - 1 - kExpiryStart);
    return checkAgrees(view.sliced(span.start, span.length), line.at(span.start + span.length))
        && checkAgrees(covered, line.back());
}

QString withField(QString line, Span span, const QString &value)
{
    line.replace(span.start, span.length, value);
    return line;
}

// The passport number's readings: as printed, and read as one or two letters and then digits (how
// passports number).
QStringList numberReadings(QStringView field)
{
    QStringList readings{field.toString()};
    for (const qsizetype letters : {1, 2}) {
        QString reading;
        for (qsizetype index = 0; index < field.size(); ++index) {
            const QChar c = field.at(index);
            reading += c == QLatin1Char('<') ? c : index < letters ? asLetter(c) : asDigit(c);
        }
        if (!readings.contains(reading))
            readings.append(reading);
    }
    return readings;
}

// A "YYMMDD" date: a birth date lies in the hundred years up to today, an expiry in this century.
std::optional<QDate> zoneDate(const QString &digits, bool birth)
{
    if (!std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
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

// The checked fields of an aligned second line (capitals): the first reading of the number its checks
// agree with, and the dates read in the line it makes. With `onlyReading`, a number two readings of
// which agree with the checks is none ("L" and "1" weigh alike in a check digit, and two letters read
// for digits may make up for each other).
void readFields(MachineReadableZone &zone, const QString &second, bool onlyReading)
{
    using Field = MachineReadableZone::Field;
    const QString checkable = checkableLine(second);
    const Span number = spanOf(Field::passportNumber);
    zone.secondLine = checkable;
    zone.passportNumber.clear();
    zone.dateOfBirth.reset();
    zone.dateOfExpiry.reset();
    for (const QString &reading : numberReadings(QStringView(checkable).first(kNumberLength))) {
        const QString line = withField(checkable, number, reading);
        if (!verified(line, number))
            continue;
        if (zone.passportNumber.isEmpty()) {
            zone.passportNumber = zoneWords(reading);
            zone.secondLine = line;
            if (!onlyReading)
                break;
        } else if (zone.passportNumber != zoneWords(reading)) {
            zone.passportNumber.clear();
            zone.secondLine = checkable;
            break;
        }
    }
    for (const Field field : {Field::dateOfBirth, Field::dateOfExpiry}) {
        const Span span = spanOf(field);
        if (verified(zone.secondLine, span))
            (field == Field::dateOfBirth ? zone.dateOfBirth : zone.dateOfExpiry) =
                zoneDate(zone.secondLine.sliced(span.start, span.length), field == Field::dateOfBirth);
    }
}

// The other digit a lower-case look-alike in the checked fields may stand for, beside the one its
// capital is read as ("b" is "B" or "8", and "6"; "g" is "G" or "6", and "9"); none for the rest.
std::optional<QChar> otherDigit(QChar read)
{
    if (read == QLatin1Char('b'))
        return QLatin1Char('6');
    if (read == QLatin1Char('g'))
        return QLatin1Char('9');
    return std::nullopt;
}

// Whether the second line's character at `index` is a digit of its dates or a check digit (the number
// has readings of its own, numberReadings(), and more would let a misreading through).
bool digitPlace(qsizetype index, qsizetype size)
{
    return (index >= kNumberLength && index < kCheckedLength && (index == kNumberLength || index >= kBirthStart)
            && index != kExpiryStart - 1)
        || index == size - 1;
}

// The checked fields of an aligned second line, `read` being the line as recognition gave it and
// `second` its capitals: where a look-alike may stand for two digits, the reading whose check digits
// agree. When two readings that differ both agree, the check digits cannot tell which was printed
// and nothing is taken from them; nor, in a line that needed a small letter read as a capital
// (`folded`), from a number two readings of which agree.
void readMended(MachineReadableZone &zone, const QString &read, const QString &second, bool folded)
{
    constexpr int kMostDoubts = 4;
    QList<qsizetype> doubts;
    for (qsizetype index = 0; index < read.size(); ++index) {
        if (digitPlace(index, read.size()) && otherDigit(read.at(index)))
            doubts.append(index);
    }
    readFields(zone, second, folded);
    if (doubts.isEmpty() || doubts.size() > kMostDoubts)
        return;
    std::optional<MachineReadableZone> agreeing;
    for (int choice = 0; choice < (1 << doubts.size()); ++choice) {
        QString line = second;
        for (qsizetype doubt = 0; doubt < doubts.size(); ++doubt) {
            if (choice & (1 << doubt))
                line[doubts.at(doubt)] = *otherDigit(read.at(doubts.at(doubt)));
        }
        MachineReadableZone candidate = zone;
        readFields(candidate, line, folded);
        if (!candidate.checked())
            continue;
        if (agreeing
            && (agreeing->passportNumber != candidate.passportNumber || agreeing->dateOfBirth != candidate.dateOfBirth
                || agreeing->dateOfExpiry != candidate.dateOfExpiry)) {
            readFields(zone, second, folded);
            zone.passportNumber.clear();
            zone.dateOfBirth.reset();
            zone.dateOfExpiry.reset();
            return;
        }
        agreeing = candidate;
    }
    if (agreeing)
        zone = *agreeing;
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
    // The second line's checked fields come first; what follows them (optional data, its check digit
    // and the composite one) is read only for the composite check (checkableLine()), so a mark
    // misread there ("@" for "0") does not make the line no zone.
    static const QRegularExpression checkedFields(QStringLiteral("^[A-Z0-9<]{28}"));
    const auto letters = [](const QString &field) {
        QString read;
        for (const QChar c : field)
            read += asLetter(c);
        return zoneWords(read);
    };
    // A second line too long for the page's width wraps, its end on a line of its own: what follows
    // it, when that is the zone's characters alone and the two make a line of the zone's length.
    static const QRegularExpression zoneCharacters(QStringLiteral("^[A-Z0-9<]+$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        // Look-alikes in lower case make the zone's characters only when its check digits agree. The
        // names line is read so only when it is no zone as it stands (its filler is often read as small
        // letters, which do not matter); the second line in its checked fields, and its composite
        // check digit, which no filler stands for.
        bool folded = false;
        QString first = zoneLine(lines.at(index));
        if (!namesLine.match(first).hasMatch())
            first = zoneCapitals(first, first.size(), folded);
        QString read = zoneLine(lines.at(index + 1));
        if (read.size() < kLineLength - 1 && index + 2 < lines.size()) {
            const QString rest = zoneLine(lines.at(index + 2));
            bool restFolded = false;
            if (zoneCharacters.match(zoneCapitals(rest, rest.size(), restFolded)).hasMatch() && zoneLength(read + rest))
                read += rest;
        }
        QString second = zoneCapitals(read, kCheckedLength, folded);
        if (!second.isEmpty() && foldsToZone(second.back()))
            second.back() = second.back().toUpper();
        const QRegularExpressionMatch names = namesLine.match(first);
        if (!zoneLength(first) || !zoneLength(second) || !names.hasMatch() || !checkedFields.match(second).hasMatch())
            continue;
        MachineReadableZone zone;
        zone.surname = letters(names.captured(QStringLiteral("surname")));
        zone.givenNames = letters(names.captured(QStringLiteral("given")));
        if (zone.surname.isEmpty())
            continue;
        const QString namesRead = lines.at(index).trimmed();
        zone.namesSure = first.size() == kLineLength
            && !namesRead.first(std::max<qsizetype>(0, namesRead.size() - 1))
                    .contains(QChar(RecordPatterns::kDoubtful));
        // A line that lost or gained a character among its checked fields reads every field after it
        // from the wrong place: it says nothing of them.
        if (!aligned(second)) {
            if (folded)
                continue;
            return zone;
        }
        readMended(zone, read, second, folded);
        if (folded && !zone.checked())
            continue;
        return zone;
    }
    return std::nullopt;
}

bool MachineReadableZone::allowsNumber(const QString &printed) const
{
    if (secondLine.isEmpty())
        return true;
    QString value;
    for (const QChar c : printed) {
        if (!c.isSpace())
            value += c.toUpper();
    }
    if (!passportNumber.isEmpty())
        return value == QString(passportNumber).remove(QLatin1Char(' '));
    const Span span = spanOf(Field::passportNumber);
    if (value.size() <= span.length && std::all_of(value.cbegin(), value.cend(), zoneCharacter)
        && verified(withField(secondLine, span, value.leftJustified(span.length, QLatin1Char('<'))), span))
        return true;
    const QStringList readings = numberReadings(QStringView(secondLine).first(span.length));
    return std::any_of(readings.cbegin(), readings.cend(),
                       [&value](const QString &reading) { return QString(reading).remove(QLatin1Char('<')) == value; });
}

bool MachineReadableZone::allowsDate(Field field, QDate printed) const
{
    const bool birth = field == Field::dateOfBirth;
    if (const std::optional<QDate> read = birth ? dateOfBirth : dateOfExpiry)
        return printed == *read;
    if (!printed.isValid() || field == Field::passportNumber)
        return false;
    if (secondLine.isEmpty())
        return true;
    // A date the zone's field does not read as is no reading to dispute the printed one.
    const Span span = spanOf(field);
    const std::optional<QDate> read = zoneDate(secondLine.sliced(span.start, span.length), birth);
    return !read || read == printed
        || verified(withField(secondLine, span, printed.toString(QStringLiteral("yyMMdd"))), span);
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

bool MachineReadableZone::readAlike(const QString &printed, const QString &zoneWord)
{
    // What recognition reads a printed capital as when a stroke of it is lost or faint: "C" for an
    // "O" broken at its side, "F" for an "E" without its foot, "P" for an "R" without its leg, "1",
    // "l" or "|" for an "I", and in a word of letters the digit of the same shape. The other way
    // round (an "O" read for a printed "C") needs a stroke recognition made up, and is no misreading
    // of the page's print but the zone's.
    static const QHash<QChar, QChar> lostStroke{
        {QLatin1Char('C'), QLatin1Char('O')}, {QLatin1Char('c'), QLatin1Char('O')},
        {QLatin1Char('0'), QLatin1Char('O')}, {QLatin1Char('F'), QLatin1Char('E')},
        {QLatin1Char('P'), QLatin1Char('R')}, {QLatin1Char('1'), QLatin1Char('I')},
        {QLatin1Char('l'), QLatin1Char('I')}, {QLatin1Char('|'), QLatin1Char('I')},
        {QLatin1Char('5'), QLatin1Char('S')}, {QLatin1Char('8'), QLatin1Char('B')},
        {QLatin1Char('2'), QLatin1Char('Z')}, {QLatin1Char('6'), QLatin1Char('G')}};
    if (printed.size() != zoneWord.size() || printed.size() < 3 || printed.toUpper() == zoneWord)
        return false;
    qsizetype misread = 0;
    for (qsizetype index = 0; index < printed.size(); ++index) {
        const QChar read = printed.at(index);
        if (read.toUpper() == zoneWord.at(index))
            continue;
        if (lostStroke.value(read) != zoneWord.at(index))
            return false;
        ++misread;
    }
    // One misread letter in four at most: more, and the words are different names.
    return misread * 4 <= printed.size();
}
