#include "estate/EstateDistributionEngine.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/logging/Logger.h"
#include "records/PlainDate.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kProbateDateKey = QStringLiteral("estate.probate_date");

// Replaces the first record with the same id; false when there is none.
template <typename Record>
bool replaceFirst(QList<Record> &records, const Record &record)
{
    const auto found =
        std::find_if(records.begin(), records.end(), [&record](const Record &held) { return held.id == record.id; });
    if (found == records.end())
        return false;
    *found = record;
    return true;
}

template <typename Record>
QList<Record> without(QList<Record> records, const QUuid &id)
{
    records.removeIf([&id](const Record &held) { return held.id == id; });
    return records;
}

// The estate figures the synchronisation owns in the form.
bool isEstateFigureKey(const QString &key)
{
    static const QStringList totals = {QStringLiteral("estate.total_assets"),
                                       QStringLiteral("estate.total_liabilities"), QStringLiteral("estate.net_estate"),
                                       QStringLiteral("estate.residue")};
    static const QRegularExpression entitlement(QStringLiteral("^beneficiary\\d+\\.entitlement$"));
    return totals.contains(key) || entitlement.match(key).hasMatch();
}

void markSent(MatterInstitution &institution, const QDateTime &date)
{
    institution.noticeSentAt = date;
    institution.status = NotificationStatus::sent;
    if (!institution.sentAt)
        institution.sentAt = date;
}

} // namespace

void MatterViewModel::addInstitution(const MatterInstitution &institution)
{
    if (m_isReadOnly)
        return;
    setInstitutions(m_institutions + QList<MatterInstitution>{institution});
    recomputeUnsavedChanges();
}

void MatterViewModel::removeInstitution(const QUuid &id)
{
    if (m_isReadOnly)
        return;
    setInstitutions(without(m_institutions, id));
    recomputeUnsavedChanges();
}

void MatterViewModel::updateInstitution(const MatterInstitution &institution)
{
    if (m_isReadOnly)
        return;
    QList<MatterInstitution> institutions = m_institutions;
    if (!replaceFirst(institutions, institution))
        return;
    setInstitutions(institutions);
    recomputeUnsavedChanges();
    syncEstateEntitlements();
}

void MatterViewModel::updateInstitutionFromCatalog(const MatterInstitution &institution)
{
    if (m_isReadOnly) {
        showFeedback(MatterViewError::readOnly().description(), ActionFeedback::FeedbackType::error);
        return;
    }
    const std::optional<InstitutionCatalogEntry> entry =
        institution.catalogId ? m_services.institutionCatalog.entry(*institution.catalogId) : std::nullopt;
    if (!entry) {
        showFeedback(QStringLiteral("No catalog entry to update from"), ActionFeedback::FeedbackType::error);
        return;
    }
    const MatterInstitution refreshed = institution.refreshedFromCatalog(*entry);
    updateInstitution(refreshed);
    showFeedback(QStringLiteral("Updated ") + refreshed.name + QStringLiteral(" from catalog"),
                 ActionFeedback::FeedbackType::success);
}

bool MatterViewModel::institutionHasCatalogEntry(const MatterInstitution &institution) const
{
    return institution.catalogId && m_services.institutionCatalog.entry(*institution.catalogId).has_value();
}

void MatterViewModel::addDestination(const MatterDestination &destination)
{
    if (m_isReadOnly)
        return;
    setDestinations(m_destinations + QList<MatterDestination>{destination});
    recomputeUnsavedChanges();
}

void MatterViewModel::removeDestination(const QUuid &id)
{
    if (m_isReadOnly)
        return;
    setDestinations(without(m_destinations, id));
    recomputeUnsavedChanges();
}

void MatterViewModel::updateDestination(const MatterDestination &destination)
{
    if (m_isReadOnly)
        return;
    QList<MatterDestination> destinations = m_destinations;
    if (!replaceFirst(destinations, destination))
        return;
    setDestinations(destinations);
    recomputeUnsavedChanges();
}

Decimal MatterViewModel::destinationsTotal() const
{
    Decimal total;
    for (const MatterDestination &destination : m_destinations)
        total = total.add(destination.decimalAmount()).value_or(total);
    return total;
}

bool MatterViewModel::hasEstateDistribution() const
{
    if (m_template) {
        if (const std::optional<bool> feature = m_template->hasFeature(QStringLiteral("estate_distribution")))
            return *feature;
    }
    return matterType().contains(QLatin1String("Estate"), Qt::CaseInsensitive);
}

void MatterViewModel::syncEstateEntitlements()
{
    if (m_isReadOnly || !m_formStore || !hasEstateDistribution())
        return;
    FieldValues values = EstateDistributionEngine::snapshot(m_institutions, m_formData).contextValues();
    for (auto it = m_formData.cbegin(); it != m_formData.cend(); ++it) {
        if (isEstateFigureKey(it.key()) && !it.value().isEmpty() && !values.contains(it.key()))
            values.insert(it.key(), QString());
    }
    if (!values.isEmpty())
        m_formStore->applyExternalValues(values);
}

void MatterViewModel::markNoticeSent(const MatterInstitution &institution, const QDateTime &date)
{
    MatterInstitution sent = institution;
    markSent(sent, date);
    updateInstitution(sent);
}

void MatterViewModel::markNoticesSentForAll(const QDateTime &date)
{
    if (m_isReadOnly)
        return;
    const std::optional<QDateTime> grantDate = m_metadata ? m_metadata->grantIssuedAt : std::nullopt;
    QList<MatterInstitution> toNotify;
    for (const MatterInstitution &institution : std::as_const(m_institutions)) {
        if (institution.phase(grantDate) == InstitutionPhase::toNotify)
            toNotify.append(institution);
    }
    if (toNotify.isEmpty())
        return;
    for (const MatterInstitution &institution : std::as_const(toNotify))
        markNoticeSent(institution, date);
    const QString count = QString::number(toNotify.size());
    Logger::shared().info(QStringLiteral("Marked notices sent for ") + count + QStringLiteral(" institution(s)"));
    showFeedback(QStringLiteral("Marked ") + count + QStringLiteral(" notice")
                     + (toNotify.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" sent"),
                 ActionFeedback::FeedbackType::success);
}

void MatterViewModel::markFundsReceived(const MatterInstitution &institution, const QDateTime &date)
{
    const auto stored =
        std::find_if(m_institutions.cbegin(), m_institutions.cend(),
                     [&institution](const MatterInstitution &held) { return held.id == institution.id; });
    if (stored == m_institutions.cend())
        return;
    MatterInstitution received = *stored;
    received.fundsReceivedAt = date;
    received.status = NotificationStatus::complete;
    if (!received.completedAt)
        received.completedAt = date;
    updateInstitution(received);
}

void MatterViewModel::setEstateGrantDate(const QDateTime &date)
{
    if (m_isReadOnly || !m_metadata || m_metadata->grantIssuedAt == date)
        return;
    changeMetadata([&date](MatterMetadata &metadata) { metadata.grantIssuedAt = date; }, Counted::no);
    markChangedDirectly();
    updateField(kProbateDateKey, PlainDate::fromDate(date, PlainDate::sydneyTimeZone()).toString(),
                MutationSource::programmaticUser);
}

void MatterViewModel::clearEstateGrantDate()
{
    if (m_isReadOnly || !m_metadata || !m_metadata->grantIssuedAt)
        return;
    changeMetadata([](MatterMetadata &metadata) { metadata.grantIssuedAt.reset(); }, Counted::no);
    markChangedDirectly();
    if (!m_formData.value(kProbateDateKey).isEmpty())
        updateField(kProbateDateKey, QString(), MutationSource::programmaticUser);
}
