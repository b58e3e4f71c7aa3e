#include "engine/BillType.h"

QString rawValue(BillType billType)
{
    switch (billType) {
    case BillType::lumpSumNarrative:
        return QStringLiteral("lump_sum_narrative");
    case BillType::itemised:
        return QStringLiteral("itemised");
    }
    return {};
}

std::optional<BillType> billTypeFromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("lump_sum_narrative"))
        return BillType::lumpSumNarrative;
    if (rawValue == QLatin1String("itemised"))
        return BillType::itemised;
    return std::nullopt;
}
