#include "intake/IntakeDates.h"

#include "intake/AustralianDateFormat.h"

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>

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
// ordinal day ("18th", "18th day of"), and two-digit years.
std::optional<QDate> readLooseDate(const QString &trimmed)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})(?:st|nd|rd|th)?[ .\\-/]+(?:day[ ]+)?(?:of[ "
                                                            "]+)?([A-Za-z]{3,9})(?:/[A-Za-z\\x{C0}-\\x{FF}]{3,9})?"
                                                            "\\.?[ .,\\-/]+(\\d{4}|\\d{2})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression monthFirst(
        QStringLiteral("^([A-Za-z]{3,9})\\.?[ ]+(\\d{1,2})(?:st|nd|rd|th)?,?[ ]+(\\d{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})([./\\-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    const QString text = trimmed.simplified();
    int day = 0;
    int month = 0;
    int year = 0;
    if (const QRegularExpressionMatch match = dayFirst.match(text); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = monthNamed(match.captured(2));
        year = fullYear(match.captured(3));
    } else if (const QRegularExpressionMatch named = monthFirst.match(text); named.hasMatch()) {
        month = monthNamed(named.captured(1));
        day = named.captured(2).toInt();
        year = fullYear(named.captured(3));
    } else if (const QRegularExpressionMatch digits = numeric.match(text); digits.hasMatch()) {
        day = digits.captured(1).toInt();
        month = digits.captured(3).toInt();
        year = fullYear(digits.captured(4));
    }
    const QDate date(year, month, day);
    if (month == 0 || !date.isValid() || year < kEarliestYear)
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
                          "[A-Za-z\\x{C0}-\\x{FF}]{3,9})?\\.?[%1.,\\-/]+\\d{2,4}\\b"
                          "|\\d{1,2}[./\\-]\\d{1,2}[./"
                          "\\-]\\d{2,4}\\b|[A-Za-z]{3,9}\\.?[%1]+\\d{1,2}(?:st|nd|rd|th)?,?[%1]+\\d{4}\\b"
                          "|\\d{4}-\\d{2}-\\d{2}\\b)")
        .arg(space);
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
    const QString trimmed = text->trimmed();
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
