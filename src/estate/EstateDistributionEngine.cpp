/*
 * Works out an estate from typed amounts: institutions and property make up the assets, then
 * liabilities, administration costs and legacies come off to leave the residue, which is shared
 * out by percentage. The snapshot is built in that order because each total feeds the next.
 * Amounts that are missing or unreadable count as zero, and the finished snapshot can then be
 * turned into form values for documents.
 */
#include "estate/EstateDistributionEngine.h"

#include "estate/DecimalText.h"
#include "foundation/text/TextTrimming.h"

namespace {

std::optional<QString> lookup(const QHash<QString, QString> &formData, const QString &key)
{
    // A missing key and a key with blank text end alike, since both parsers return nothing for
    // either.
    const auto found = formData.constFind(key);
    if (found == formData.cend())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<Decimal> EstateDistributionEngine::parseMoney(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString cleaned = text->trimmed();
    // Commas go wherever they stand, and a minus sign survives: "-$1,250.50" becomes "-1250.50".
    cleaned.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (cleaned.isEmpty())
        return std::nullopt;
    return parsePosixDecimal(cleaned);
}

std::optional<Decimal> EstateDistributionEngine::parsePercent(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString cleaned = text->trimmed();
    cleaned.remove(QLatin1Char('%'));
    // The second trim is for the space that "12.5 %" leaves once the sign is removed. The result
    // is a view, so cleaned has to stay alive and unchanged while it is read.
    const QStringView trimmed = trimmedSpacesAndTabs(cleaned);
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto percent = parsePosixDecimal(trimmed);
    // Both ends are allowed: 0 and 100 pass, 100.01 does not.
    if (!percent || *percent < Decimal() || *percent > Decimal(100))
        return std::nullopt;
    return percent;
}

EstateDistributionEngine::Snapshot EstateDistributionEngine::snapshot(const QList<MatterInstitution> &institutions,
                                                                      const QHash<QString, QString> &formData)
{
    Snapshot result;
    for (const MatterInstitution &institution : institutions) {
        const auto value = parseMoney(institution.valueAtDeath);
        if (!value)
            continue;
        // Counts readable values, zero included, so an institution entered as "0" still makes
        // contextValues() return totals.
        ++result.valuedInstitutionCount;
        // An institution whose liability flag is unset is treated as an asset.
        if (institution.isLiability.value_or(false))
            result.institutionLiabilities = result.institutionLiabilities.add(*value).value_or(Decimal());
        else
            result.institutionAssets = result.institutionAssets.add(*value).value_or(Decimal());
    }
    result.propertyValue = parseMoney(lookup(formData, QStringLiteral("property.value_at_death"))).value_or(Decimal());
    result.totalAssets = result.institutionAssets.add(result.propertyValue).value_or(Decimal());
    result.totalLiabilities = result.institutionLiabilities;
    result.netEstate = result.totalAssets.subtract(result.institutionLiabilities).value_or(Decimal());
    result.adminCosts = parseMoney(lookup(formData, QStringLiteral("estate.admin_costs"))).value_or(Decimal());
    result.legacies = parseMoney(lookup(formData, QStringLiteral("estate.legacies_total"))).value_or(Decimal());
    // Assets of 500,000 less liabilities of 50,000 give a net estate of 450,000; costs of 10,000
    // and legacies of 40,000 then leave 400,000. There is no floor at zero, so deductions above
    // the net estate give a negative residue.
    result.residue = result.netEstate.subtract(result.adminCosts)
                         .and_then([&result](const Decimal &net) { return net.subtract(result.legacies); })
                         .value_or(Decimal());

    for (int slot = 1; slot <= 5; ++slot) {
        const QString prefix = QStringLiteral("beneficiary") + QString::number(slot);
        const QString name =
            trimmedSpacesAndTabs(lookup(formData, prefix + QStringLiteral(".full_name")).value_or(QString()))
                .toString();
        // A slot without a name is left out entirely, so its percentage does not reach
        // percentTotal either. Later rows keep their own slot number in index.
        if (name.isEmpty())
            continue;
        BeneficiaryRow row;
        row.index = slot;
        row.name = name;
        row.shareText = lookup(formData, prefix + QStringLiteral(".share")).value_or(QString());
        row.percent = parsePercent(lookup(formData, prefix + QStringLiteral(".share_percent")));
        if (row.percent) {
            result.percentTotal = result.percentTotal.add(*row.percent).value_or(Decimal());
            // Multiplying before dividing means a single rounding, to cents with halves away from
            // zero: 100.01 at 50 percent is 5000.50, then 50.005, then 50.01. Each share is
            // rounded on its own.
            row.entitlement = result.residue.multiply(*row.percent)
                                  .and_then([](const Decimal &scaled) {
                                      return scaled.divide(100, 2, Decimal::Rounding::HalfAwayFromZero);
                                  })
                                  .value_or(Decimal());
        }
        result.rows.append(row);
    }
    return result;
}

QHash<QString, QString> EstateDistributionEngine::Snapshot::contextValues() const
{
    // Beneficiaries alone do not count as input here; without any amount the result is empty
    // rather than a set of zeros.
    if (valuedInstitutionCount == 0 && propertyValue.isZero() && adminCosts.isZero() && legacies.isZero())
        return {};
    const auto amount = [](const Decimal &value) { return formatDecimal(value, 2, false); };
    QHash<QString, QString> values{
        {QStringLiteral("estate.total_assets"), amount(totalAssets)},
        {QStringLiteral("estate.total_liabilities"), amount(totalLiabilities)},
        {QStringLiteral("estate.net_estate"), amount(netEstate)},
        {QStringLiteral("estate.residue"), amount(residue)},
    };
    for (const BeneficiaryRow &row : rows) {
        // The key uses the slot, so with slot 2 blank the third beneficiary still fills
        // "beneficiary3.entitlement".
        if (row.entitlement)
            values.insert(QStringLiteral("beneficiary%1.entitlement").arg(row.index), amount(*row.entitlement));
    }
    return values;
}
