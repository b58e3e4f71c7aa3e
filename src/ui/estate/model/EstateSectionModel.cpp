#include "ui/estate/model/EstateSectionModel.h"

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <utility>

using namespace Qt::StringLiterals;

EstateSectionModel::EstateSectionModel(Matter matter, Clock &clock, QObject *parent)
    : QObject(parent), m_matter(std::move(matter)), m_clock(clock)
{ }

void EstateSectionModel::recompute()
{
    m_matter.syncEntitlements();
    std::optional<EstateDistributionEngine::Snapshot> snapshot;
    if (m_matter.hasEstateDistribution())
        snapshot = EstateDistributionEngine::snapshot(m_matter.institutions(), m_matter.formData());
    assignAndNotify(*this, m_snapshot, snapshot, &EstateSectionModel::snapshotChanged);
}

QString EstateSectionModel::shareKey(int index)
{
    return u"beneficiary%1.share_percent"_s.arg(index);
}

QString EstateSectionModel::fieldText(const QString &key) const
{
    return m_matter.formData().value(key);
}

void EstateSectionModel::editField(const QString &key, const QString &text)
{
    m_matter.updateField(key, text);
}

QList<MatterInstitution> EstateSectionModel::valuedInstitutions() const
{
    QList<MatterInstitution> valued;
    for (const MatterInstitution &institution : m_matter.institutions()) {
        if (EstateDistributionEngine::parseMoney(institution.valueAtDeath))
            valued.append(institution);
    }
    return valued;
}

std::optional<PlainDate> EstateSectionModel::executorYearEnd(const QString &dateOfDeath)
{
    const auto death = PlainDate::fromIsoText(dateOfDeath);
    if (!death)
        return std::nullopt;
    const long day = death->month == 2 && death->day == 29 ? 28 : death->day;
    if (!PlainDate::isValid(death->year + 1, death->month, day))
        return std::nullopt;
    return PlainDate{death->year + 1, death->month, day};
}

std::optional<QString> EstateSectionModel::executorYearNote() const
{
    const auto end = executorYearEnd(m_matter.formData().value(QString::fromLatin1(kDateOfDeathKey)));
    if (!end || !(*end < PlainDate::fromDate(m_clock.now(), PlainDate::sydneyTimeZone())))
        return std::nullopt;
    return u"The executor's year ended on "_s + end->toString()
        + u" — unpaid legacies may bear interest under s84A. See Reference → Legacy Interest."_s;
}

QString EstateSectionModel::moneyText(const Decimal &amount)
{
    return amount.toMoneyText();
}
