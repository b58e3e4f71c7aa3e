#include "foundation/settings/MatterNumberFormat.h"

namespace {
QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}
} // namespace

QString matterNumberExample(MatterNumberFormat format, int year)
{
    switch (format) {
    case MatterNumberFormat::yearSequential:
        return padded(year, 4) + QLatin1Char('-') + padded(123, 5);
    case MatterNumberFormat::pureSequential:
        return padded(13150, 6);
    case MatterNumberFormat::yearShortSequential:
        return padded(year % 100, 2) + QLatin1Char('-') + padded(123, 5);
    }
    return {};
}
