#include "foundation/time/AustralianDate.h"

#include "foundation/text/TextTrimming.h"
#include "foundation/time/SharedFormatters.h"

std::optional<QString> australianDate(const QString &isoDate)
{
    const QStringView trimmed = trimmedSpacesAndTabs(isoDate);
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto instant = SharedFormatters::australianISODate().date(trimmed.toString());
    if (!instant)
        return std::nullopt;
    return SharedFormatters::australianDayMonthYear().string(*instant);
}
