#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/MatterInstitution.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// An estate's totals, residue and each residuary beneficiary's entitlement, from the values at
// death of the matter's institutions and the estate form values. Pure functions; nothing fails.
class EstateDistributionEngine final
{
public:
    struct BeneficiaryRow
    {
        int index = 0; // the slot, 1 to 5
        QString name;
        QString shareText;                  // as written in the form
        std::optional<Decimal> percent;     // readable and between 0 and 100
        std::optional<Decimal> entitlement; // present exactly when percent is

        bool operator==(const BeneficiaryRow &) const = default;
    };

    struct Snapshot
    {
        Decimal institutionAssets;
        Decimal institutionLiabilities;
        Decimal propertyValue;
        Decimal totalAssets;
        Decimal totalLiabilities;
        Decimal netEstate;
        Decimal adminCosts;
        Decimal legacies;
        Decimal residue;
        QList<BeneficiaryRow> rows;
        Decimal percentTotal;
        int valuedInstitutionCount = 0;

        // "estate.total_assets", "estate.total_liabilities", "estate.net_estate", "estate.residue"
        // and "beneficiaryN.entitlement" (2 places, no grouping); empty when nothing was entered.
        QHash<QString, QString> contextValues() const;

        bool operator==(const Snapshot &) const = default;
    };

    static Snapshot snapshot(const QList<MatterInstitution> &institutions, const QHash<QString, QString> &formData);
    // Money as typed: blanks trimmed, "$", "," and spaces removed, "." as the point; none when blank
    // or unreadable.
    static std::optional<Decimal> parseMoney(const std::optional<QString> &text);
    // A percentage, "%" allowed; none when blank, unreadable, below 0 or above 100.
    static std::optional<Decimal> parsePercent(const std::optional<QString> &text);

    EstateDistributionEngine() = delete;
};
