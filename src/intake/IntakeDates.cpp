#include "intake/IntakeDates.h"

#include "foundation/text/NumberWords.h"
#include "intake/AustralianDateFormat.h"

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kEarliestYear = 1900;

// Each thread builds its formats once (ICU formats are not for sharing between threads).
struct Formats
{
    std::array<std::unique_ptr<AustralianDateFormat>, 6> printed{
        std::make_unique<AustralianDateFormat>(QStringLiteral("d MMMM yyyy")),
        std::make_unique<AustralianDateFormat>(QStringLiteral("d MMM yyyy")),
        std::make_unique<AustralianDateFormat>(QStringLiteral("dd/MM/yyyy")),
        std::make_unique<AustralianDateFormat>(QStringLiteral("d/M/yyyy")),
        std::make_unique<AustralianDateFormat>(QStringLiteral("yyyy-MM-dd")),
        std::make_unique<AustralianDateFormat>(QStringLiteral("dd-MM-yyyy")),
    };
    AustralianDateFormat display{QStringLiteral("d MMMM yyyy")};
    AustralianDateFormat monthYear{QStringLiteral("MMMM yyyy")};
};

Formats &formats()
{
    thread_local Formats perThread;
    return perThread;
}

// The month a word names: its full name or its first three letters or more ("Sep", "SEPT", "Sept.").
int monthNamed(const QString &word)
{
    static const std::array<QString, 12> names{
        QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
        QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
        QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
    const QString folded = word.toCaseFolded();
    if (folded.size() < 3)
        return 0;
    for (size_t index = 0; index < names.size(); ++index) {
        if (names.at(index).startsWith(folded))
            return int(index) + 1;
    }
    return 0;
}

// The day of the month an ordinal written in words names ("first", "fourteenth", "twenty-third",
// "thirty first"); 0 for other words.
int dayInWords(const QString &words)
{
    static const std::array<QString, 19> units{
        QStringLiteral("first"),      QStringLiteral("second"),      QStringLiteral("third"),
        QStringLiteral("fourth"),     QStringLiteral("fifth"),       QStringLiteral("sixth"),
        QStringLiteral("seventh"),    QStringLiteral("eighth"),      QStringLiteral("ninth"),
        QStringLiteral("tenth"),      QStringLiteral("eleventh"),    QStringLiteral("twelfth"),
        QStringLiteral("thirteenth"), QStringLiteral("fourteenth"),  QStringLiteral("fifteenth"),
        QStringLiteral("sixteenth"),  QStringLiteral("seventeenth"), QStringLiteral("eighteenth"),
        QStringLiteral("nineteenth")};
    static const QRegularExpression parts(QStringLiteral("^(?:(twenty|thirty)[ \\-]*)?([a-z]+)$"));
    const QRegularExpressionMatch match = parts.match(words.toCaseFolded().simplified());
    if (!match.hasMatch())
        return 0;
    const QString tens = match.captured(1);
    const QString unit = match.captured(2);
    if (tens.isEmpty()) {
        if (unit == QLatin1String("twentieth"))
            return 20;
        if (unit == QLatin1String("thirtieth"))
            return 30;
    }
    const auto found = std::find(units.cbegin(), units.cend(), unit);
    if (found == units.cend())
        return 0;
    const int day = int(found - units.cbegin()) + 1;
    if (tens.isEmpty())
        return day;
    // Only "twenty-first" to "twenty-ninth" and "thirty-first" are days.
    if (day > 9 || (tens == QLatin1String("thirty") && day > 1))
        return 0;
    return (tens == QLatin1String("twenty") ? 20 : 30) + day;
}

// The ordinal days in words a date may print, as a pattern for `space` between its words.
QString dayInWordsPattern(const QString &space)
{
    return QStringLiteral("(?i:(?:(?:twenty|thirty)(?:[%1]*-[%1]*|[%1]+))?(?:first|second|third|fourth|fifth|sixth|"
                          "seventh|eighth|ninth|tenth|eleventh|twelfth|thirteenth|fourteenth|fifteenth|sixteenth|"
                          "seventeenth|eighteenth|nineteenth|twentieth|thirtieth))")
        .arg(space);
}

// The numbers one to ninety-nine in words, as a pattern for `space` between their words.
QString numberInWordsPattern(const QString &space)
{
    return QStringLiteral("(?:(?:twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety)(?:(?:[%1]*-[%1]*|[%1]+)"
                          "(?:one|two|three|four|five|six|seven|eight|nine)\\b)?|ten|eleven|twelve|thirteen|"
                          "fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|one|two|three|four|five|six|seven|"
                          "eight|nine)")
        .arg(space);
}

// A year in words as a will or a deed writes it: "two thousand and twenty-one", "Two Thousand
// Nineteen", "nineteen hundred and ninety-eight", as a pattern for `space` between its words.
QString yearInWordsPattern(const QString &space)
{
    return QStringLiteral("(?i:(?:two[%1]+thousand|nineteen[%1]+hundred)\\b(?:(?:[%1]+and)?[%1]+%2)?)")
        .arg(space, numberInWordsPattern(space));
}

// The year a year in words names (yearInWordsPattern()); 0 for other words.
int yearInWords(const QString &words)
{
    static const QRegularExpression parts(QStringLiteral(
        "^(two thousand|nineteen hundred)(?: and)?(?: (twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety))?"
        "(?: ?-? ?([a-z]+))?$"));
    const QString folded = words.toCaseFolded().simplified();
    const QRegularExpressionMatch match = parts.match(folded);
    if (!match.hasMatch())
        return 0;
    int year = match.captured(1) == QLatin1String("two thousand") ? 2000 : 1900;
    if (const QString ten = match.captured(2); !ten.isEmpty())
        year += 10
            * int(std::find_if(kTensWords.cbegin(), kTensWords.cend(),
                               [&ten](const char16_t *word) { return ten == QStringView(word); })
                  - kTensWords.cbegin());
    if (const QString unit = match.captured(3); !unit.isEmpty()) {
        const auto found = std::find_if(kSmallNumberWords.cbegin() + 1, kSmallNumberWords.cend(),
                                        [&unit](const char16_t *word) { return unit == QStringView(word); });
        const int value = int(found - kSmallNumberWords.cbegin());
        // After tens only a unit of one to nine; alone, one to nineteen.
        if (found == kSmallNumberWords.cend() || (!match.captured(2).isEmpty() && value > 9))
            return 0;
        year += value;
    }
    return year;
}

// A year in figures as a date pattern takes it: four figures, or two, or a form's printed "20" with
// the two figures written after it in its blank ("June 20 18"). Never two figures a doubtful word
// runs on from: "20\uFFFD 18" read for "2018" is no year 2020.
QString yearInFigures()
{
    return QStringLiteral("(?:\\d{4}\\b|(?:20 \\d{2}\\b(?![.,]\\d)|\\d{2,3}\\b)(?!\\x{FFFD}))");
}

// A year printed with two digits: within twenty years ahead of this one it is this century's,
// otherwise the last century's ("28" is 2028, "45" 1945 in 2026).
int fullYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    const int now = QDate::currentDate().year();
    const int century = now / 100 * 100;
    return century + year <= now + 20 ? century + year : century - 100 + year;
}

// The printed forms the fixed patterns do not cover: a month abbreviated any way or in capitals (in
// two languages on a bilingual document, "14 MAR/MARS 82": the first names it),
// day and month separated by dots, spaces or dashes, the month first ("September 18, 2028"), an
// ordinal day ("18th", "18th day of", "the fourteenth day of"), and two-digit years.
std::optional<QDate> readLooseDate(const QString &trimmed)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})(?:st|nd|rd|th)?[ .\\-/]+(?:day[ ]+)?(?:of[ "
                                                            "]+)?([A-Za-z]{3,9})(?:/[A-Za-z\\x{C0}-\\x{FF}]{3,9})?"
                                                            "\\.?[ .,\\-/]+(\\d{4}|\\d{2}|20 \\d{2})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression monthFirst(
        QStringLiteral("^([A-Za-z]{3,9})\\.?[ ]+(\\d{1,2})(?:st|nd|rd|th)?,?[ ]+(\\d{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})([./\\-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    // A will's or a deed's "fourteenth day of August 2019" or "... of August in the year two thousand and
    // nineteen": the year always in four figures or in words.
    static const QRegularExpression wordDay(
        QStringLiteral("^(?:the )?(") + dayInWordsPattern(QStringLiteral(" "))
            + QStringLiteral(
                ")[ ]+(?:day[ ]+)?(?:of[ ]+)?([A-Za-z]{3,9})\\.?,?[ ]+(?:in[ ]+the[ ]+year[ ]+)?(?:(\\d{4})|(")
            + yearInWordsPattern(QStringLiteral(" ")) + QStringLiteral("))$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = trimmed.simplified();
    int day = 0;
    int month = 0;
    int year = 0;
    if (const QRegularExpressionMatch match = dayFirst.match(text); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = monthNamed(match.captured(2));
        year = fullYear(QString(match.captured(3)).remove(QLatin1Char(' ')));
    } else if (const QRegularExpressionMatch named = monthFirst.match(text); named.hasMatch()) {
        month = monthNamed(named.captured(1));
        day = named.captured(2).toInt();
        year = fullYear(named.captured(3));
    } else if (const QRegularExpressionMatch digits = numeric.match(text); digits.hasMatch()) {
        day = digits.captured(1).toInt();
        month = digits.captured(3).toInt();
        year = fullYear(digits.captured(4));
    } else if (const QRegularExpressionMatch words = wordDay.match(text); words.hasMatch()) {
        day = dayInWords(words.captured(1));
        month = monthNamed(words.captured(2));
        year = words.captured(3).isEmpty() ? yearInWords(words.captured(4)) : words.captured(3).toInt();
    }
    const QDate date(year, month, day);
    if (day == 0 || month == 0 || !date.isValid() || year < kEarliestYear)
        return std::nullopt;
    return date;
}

std::optional<QDate> readDate(const QString &trimmed)
{
    for (const auto &format : formats().printed) {
        const std::optional<QDate> date = format->parse(trimmed);
        if (date && date->year() >= kEarliestYear)
            return date;
    }
    return readLooseDate(trimmed);
}

// The date pattern with `space` for the white space between a date's words.
QString datePattern(const QString &space)
{
    return QStringLiteral("(?:\\d{1,2}(?:st|nd|rd|th)?[%1.\\-/]+(?:day[%1]+)?(?:of[%1]+)?[A-Za-z]{3,9}(?:/"
                          "[A-Za-z\\x{C0}-\\x{FF}]{3,9})?\\.?[%1.,\\-/]+%3"
                          "|\\d{1,2}[./\\-]\\d{1,2}[./"
                          "\\-]\\d{2,4}\\b|[A-Za-z]{3,9}\\.?[%1]+\\d{1,2}(?:st|nd|rd|th)?,?[%1]+\\d{4}\\b"
                          "|\\d{4}-\\d{2}-\\d{2}\\b|%2[%1]+(?:(?i:day)[%1]+)?(?:(?i:of)[%1]+)?[A-Za-z]{3,9}\\.?,?[%1]+"
                          "(?:(?i:in)[%1]+(?i:the)[%1]+(?i:year)[%1]+)?(?:\\d{4}\\b|%4))")
        .arg(space, dayInWordsPattern(space), yearInFigures(), yearInWordsPattern(space));
}

} // namespace

QString intakeDatePattern()
{
    return datePattern(QStringLiteral(" "));
}

QString intakeDatePatternOverLines()
{
    return datePattern(QStringLiteral("\\s"));
}

QString repairedDigits(const QString &text)
{
    static const QRegularExpression run(QStringLiteral("(?<![\\w|])[0-9OoSsIl|]*[0-9][0-9OoSsIl|]*(?![\\w|])"));
    QString repaired = text;
    QRegularExpressionMatchIterator matches = run.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (qsizetype index = match.capturedStart(); index < match.capturedEnd(); ++index) {
            switch (text.at(index).unicode()) {
            case 'O':
            case 'o':
                repaired[index] = QLatin1Char('0');
                break;
            case 'S':
            case 's':
                repaired[index] = QLatin1Char('5');
                break;
            case 'I':
            case 'l':
            case '|':
                repaired[index] = QLatin1Char('1');
                break;
            default:
                break;
            }
        }
    }
    return repaired;
}

std::optional<QDate> parseIntakeDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // A date that ends a sentence is read without its full stop ("Dated 3 May 2019.").
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[A-Za-z0-9])[.,;]+$"));
    const QString trimmed = text->trimmed().remove(sentenceEnd);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const std::optional<QDate> date = readDate(trimmed))
        return date;
    if (const QString repaired = repairedDigits(trimmed); repaired != trimmed)
        return readDate(repaired);
    return std::nullopt;
}

std::optional<QString> intakeISODate(const std::optional<QString> &text)
{
    const std::optional<QDate> date = parseIntakeDate(text);
    if (!date)
        return std::nullopt;
    return date->toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> intakeMonthYear(const std::optional<QString> &text)
{
    const std::optional<QDate> date = parseIntakeDate(text);
    if (!date)
        return std::nullopt;
    return formats().monthYear.format(*date);
}

std::optional<QString> intakeDisplayDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const std::optional<QDate> date = parseIntakeDate(trimmed))
        return formats().display.format(*date);
    return trimmed;
}
