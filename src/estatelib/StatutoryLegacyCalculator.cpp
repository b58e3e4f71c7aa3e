#include "estatelib/StatutoryLegacyCalculator.h"

using namespace Qt::StringLiterals;

tl::expected<StatutoryLegacyResult, StatutoryLegacyCalculator::Error> StatutoryLegacyCalculator::legacy(
    const QDateTime &date) const
{
    const auto applied = cpiStore.latestEntry(date);
    if (!applied)
        return tl::unexpected(Error::cpiUnavailable);
    const std::optional<CPIIndexEntry> base = cpiStore.legacyBaseEntry();
    if (!base)
        return tl::unexpected(Error::cpiUnavailable);
    const auto ratio = applied->value.divide(base->value); // 38 significant digits
    const auto product = ratio ? baseLegacyAmount.amount.multiply(*ratio) : ratio;
    if (!product)
        return tl::unexpected(Error::cpiUnavailable);

    StatutoryLegacyResult result;
    result.amount = Money(product->rounded(2, Decimal::Rounding::HalfAwayFromZero));
    CPIScheduleSnapshot &snapshot = result.scheduleSnapshot;
    snapshot.cpiQuarter = applied->quarter;
    snapshot.cpiIndexValue = applied->value;
    snapshot.cpiBaseQuarter = "Dec 2005 (="_L1 + base->value.toPlainText() + ", ABS series rebased to "_L1
        + cpiStore.referenceBase.quarter + u'=' + cpiStore.referenceBase.value.toPlainText() + u')';
    snapshot.cpiPublicationDate = applied->publishedOn;
    snapshot.cpiBaseConversionApplied = applied->convertedFromBase;
    return result;
}
