#include "foundation/settings/MatterNumberFormat.h"

#include "foundation/time/Clock.h"

namespace {
QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}
} // namespace

QString MatterNumberFormat::rawValue() const
{
    switch (m_value) {
    case YearSequential:
        return QStringLiteral("year_sequential");
    case PureSequential:
        return QStringLiteral("pure_sequential");
    case YearShortSequential:
        return QStringLiteral("year_short_sequential");
    }
    return QStringLiteral("year_sequential");
}

std::optional<MatterNumberFormat> MatterNumberFormat::fromRawValue(const QString &raw)
{
    for (const MatterNumberFormat format : allCases()) {
        if (format.rawValue() == raw)
            return format;
    }
    return std::nullopt;
}

QList<MatterNumberFormat> MatterNumberFormat::allCases()
{
    return {YearSequential, PureSequential, YearShortSequential};
}

QString MatterNumberFormat::example(int year) const
{
    switch (m_value) {
    case YearSequential:
        return padded(year, 4) + QLatin1Char('-') + padded(123, 5);
    case PureSequential:
        return padded(13150, 6);
    case YearShortSequential:
        return padded(year % 100, 2) + QLatin1Char('-') + padded(123, 5);
    }
    return {};
}

QString MatterNumberFormat::example() const
{
    return example(Clock::shared().now().toLocalTime().date().year());
}
