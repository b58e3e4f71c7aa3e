#include "records/ConveyancingSide.h"

std::optional<ConveyancingSide> conveyancingSide(const QString &matterType)
{
    const QString lowered = matterType.toLower();
    if (lowered.contains(QLatin1String("sale")))
        return ConveyancingSide::sale;
    if (lowered.contains(QLatin1String("purchase")))
        return ConveyancingSide::purchase;
    return std::nullopt;
}
