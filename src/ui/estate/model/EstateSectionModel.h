#pragma once

#include "estate/EstateDistributionEngine.h"
#include "records/MatterInstitution.h"
#include "records/PlainDate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;

// The Estate tab of a deceased-estate matter: one snapshot of the estate's figures, renewed when the
// tab appears and goes, and when the matter's values or institutions change. Each renewal first has the
// matter write the computed figures and entitlements into its fields (the distribution letters read
// them). The three editable fields are written as typed. Main thread only.
class EstateSectionModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EstateSectionModel)

public:
    static constexpr auto kAdminCostsKey = "estate.admin_costs";
    static constexpr auto kLegaciesKey = "estate.legacies_total";
    static constexpr auto kDateOfDeathKey = "deceased.date_of_death";

    // What the tab reaches of the open matter.
    struct Matter
    {
        std::function<QHash<QString, QString>()> formData;
        std::function<QList<MatterInstitution>()> institutions;
        std::function<bool()> hasEstateDistribution;
        // Writes the computed figures into the matter's fields (the user's own values kept).
        std::function<void()> syncEntitlements;
        // A value the user typed.
        std::function<void(const QString &key, const QString &value)> updateField;
    };

    EstateSectionModel(Matter matter, Clock &clock, QObject *parent = nullptr);

    // None until the first renewal, and while the matter has no estate distribution.
    const std::optional<EstateDistributionEngine::Snapshot> &snapshot() const { return m_snapshot; }
    void recompute();

    // "beneficiary<index>.share_percent"
    static QString shareKey(int index);
    // The field's value, "" when it has none.
    QString fieldText(const QString &key) const;
    void editField(const QString &key, const QString &text);

    // The institutions with a readable value at death, in stored order.
    QList<MatterInstitution> valuedInstitutions() const;
    // The day the executor's year ends (29 February gives 28 February); none without a readable ISO date.
    static std::optional<PlainDate> executorYearEnd(const QString &dateOfDeath);
    // The note once the executor's year has ended before today (Sydney); none otherwise.
    std::optional<QString> executorYearNote() const;
    // "$1,234.50", "-$3,000.00".
    static QString moneyText(const Decimal &amount);

signals:
    void snapshotChanged();

private:
    Matter m_matter;
    Clock &m_clock;
    std::optional<EstateDistributionEngine::Snapshot> m_snapshot;
};
