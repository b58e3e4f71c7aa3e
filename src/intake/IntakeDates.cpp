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

std::optional<QDate> readDate(const QString &trimmed)
{
    for (const auto &format : formats().printed) {
        const std::optional<QDate> date = format->parse(trimmed);
        if (date && date->year() >= kEarliestYear)
            return date;
    }
    return std::nullopt;
}

} // namespace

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
