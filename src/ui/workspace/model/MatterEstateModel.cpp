#include "ui/workspace/model/MatterEstateModel.h"

#include "estate/EstateDistributionEngine.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/logging/Logger.h"
#include "records/PlainDate.h"
#include "templates/FormStore.h"
#include "ui/workspace/model/EstateMatter.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/SettlementWriteBack.h"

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

// The grant date the matter's record holds.
std::optional<QDateTime> grantIssuedAt(const EstateMatter &matter)
{
    const std::optional<MatterMetadata> &metadata = matter.metadata();
    return metadata ? metadata->grantIssuedAt : std::nullopt;
}

void markSent(MatterInstitution &institution, const QDateTime &date)
{
    institution.noticeSentAt = date;
    institution.status = NotificationStatus::sent;
    if (!institution.sentAt)
        institution.sentAt = date;
}

} // namespace

MatterEstateModel::MatterEstateModel(EstateMatter &matter, MatterFeedbackModel &feedback, const Services &services,
                                     QObject *parent)
    : ViewModel(parent), m_matter(matter), m_feedback(feedback), m_services(services)
{ }

MatterEstateModel::~MatterEstateModel() = default;

void MatterEstateModel::setInstitutions(const QList<MatterInstitution> &institutions)
{
    assign(m_institutions, institutions, &MatterEstateModel::institutionsChanged);
}

void MatterEstateModel::setDestinations(const QList<MatterDestination> &destinations)
{
    assign(m_destinations, destinations, &MatterEstateModel::destinationsChanged);
}

void MatterEstateModel::addInstitution(const MatterInstitution &institution)
{
    if (m_matter.isReadOnly())
        return;
    setInstitutions(m_institutions + QList<MatterInstitution>{institution});
    m_matter.recomputeUnsavedChanges();
}

void MatterEstateModel::removeInstitution(const QUuid &id)
{
    if (m_matter.isReadOnly())
        return;
    setInstitutions(without(m_institutions, id));
    m_matter.recomputeUnsavedChanges();
}

void MatterEstateModel::updateInstitution(const MatterInstitution &institution)
{
    if (m_matter.isReadOnly())
        return;
    QList<MatterInstitution> institutions = m_institutions;
    if (!replaceFirst(institutions, institution))
        return;
    setInstitutions(institutions);
    m_matter.recomputeUnsavedChanges();
    syncEstateEntitlements();
}

void MatterEstateModel::updateInstitutionFromCatalog(const MatterInstitution &institution)
{
    if (m_matter.isReadOnly()) {
        m_feedback.showFeedback(MatterViewError::readOnly().description(), ActionFeedback::FeedbackType::error);
        return;
    }
    const std::optional<InstitutionCatalogEntry> entry =
        institution.catalogId ? m_services.institutionCatalog.entry(*institution.catalogId) : std::nullopt;
    if (!entry) {
        m_feedback.showFeedback(QStringLiteral("No catalog entry to update from"), ActionFeedback::FeedbackType::error);
        return;
    }
    const MatterInstitution refreshed = institution.refreshedFromCatalog(*entry);
    updateInstitution(refreshed);
    m_feedback.showFeedback(QStringLiteral("Updated ") + refreshed.name + QStringLiteral(" from catalog"),
                            ActionFeedback::FeedbackType::success);
}

bool MatterEstateModel::institutionHasCatalogEntry(const MatterInstitution &institution) const
{
    return institution.catalogId && m_services.institutionCatalog.entry(*institution.catalogId).has_value();
}

QList<MatterInstitution> MatterEstateModel::institutionsReadyForGrant() const
{
    const std::optional<QDateTime> grantDate = grantIssuedAt(m_matter);
    QList<MatterInstitution> ready;
    for (const MatterInstitution &institution : m_institutions) {
        if (institution.phase(grantDate) == InstitutionPhase::readyForGrant)
            ready.append(institution);
    }
    return ready;
}

void MatterEstateModel::addDestination(const MatterDestination &destination)
{
    if (m_matter.isReadOnly())
        return;
    setDestinations(m_destinations + QList<MatterDestination>{destination});
    m_matter.recomputeUnsavedChanges();
}

void MatterEstateModel::removeDestination(const QUuid &id)
{
    if (m_matter.isReadOnly())
        return;
    setDestinations(without(m_destinations, id));
    m_matter.recomputeUnsavedChanges();
}

void MatterEstateModel::updateDestination(const MatterDestination &destination)
{
    if (m_matter.isReadOnly())
        return;
    QList<MatterDestination> destinations = m_destinations;
    if (!replaceFirst(destinations, destination))
        return;
    setDestinations(destinations);
    m_matter.recomputeUnsavedChanges();
}

Decimal MatterEstateModel::destinationsTotal() const
{
    Decimal total;
    for (const MatterDestination &destination : m_destinations)
        total = total.add(destination.decimalAmount()).value_or(total);
    return total;
}

bool MatterEstateModel::hasEstateDistribution() const
{
    if (const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate()) {
        if (const std::optional<bool> feature = matterTemplate->hasFeature(QStringLiteral("estate_distribution")))
            return *feature;
    }
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    return metadata && metadata->matterType.contains(QLatin1String("Estate"), Qt::CaseInsensitive);
}

void MatterEstateModel::syncEstateEntitlements()
{
    FormStore *const form = m_matter.formStore();
    if (m_matter.isReadOnly() || !form || !hasEstateDistribution())
        return;
    const FieldValues &formData = m_matter.formData();
    FieldValues values = EstateDistributionEngine::snapshot(m_institutions, formData).contextValues();
    for (auto it = formData.cbegin(); it != formData.cend(); ++it) {
        if (isEstateFigureKey(it.key()) && !it.value().isEmpty() && !values.contains(it.key()))
            values.insert(it.key(), QString());
    }
    if (!values.isEmpty())
        form->applyExternalValues(values);
}

void MatterEstateModel::applySettlementComputation(const FieldValues &computed)
{
    FormStore *const form = m_matter.formStore();
    if (m_matter.isReadOnly() || !form)
        return;
    const FieldValues updates = SettlementWriteBack::updates(computed, m_matter.formData());
    if (!updates.isEmpty())
        form->applyExternalValues(updates);
}

void MatterEstateModel::markNoticeSent(const MatterInstitution &institution, const QDateTime &date)
{
    MatterInstitution sent = institution;
    markSent(sent, date);
    updateInstitution(sent);
}

void MatterEstateModel::markNoticesSentForAll(const QDateTime &date)
{
    if (m_matter.isReadOnly())
        return;
    const std::optional<QDateTime> grantDate = grantIssuedAt(m_matter);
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
    m_feedback.showFeedback(QStringLiteral("Marked ") + count + QStringLiteral(" notice")
                                + (toNotify.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" sent"),
                            ActionFeedback::FeedbackType::success);
}

void MatterEstateModel::markFundsReceived(const MatterInstitution &institution, const QDateTime &date)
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

void MatterEstateModel::setEstateGrantDate(const QDateTime &date)
{
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    if (m_matter.isReadOnly() || !metadata || metadata->grantIssuedAt == date)
        return;
    m_matter.recordGrantIssuedAt(date);
    m_matter.updateField(kProbateDateKey, PlainDate::fromDate(date, PlainDate::sydneyTimeZone()).toString(),
                         MutationSource::programmaticUser);
}

void MatterEstateModel::clearEstateGrantDate()
{
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    if (m_matter.isReadOnly() || !metadata || !metadata->grantIssuedAt)
        return;
    m_matter.recordGrantIssuedAt(std::nullopt);
    if (!m_matter.formData().value(kProbateDateKey).isEmpty())
        m_matter.updateField(kProbateDateKey, QString(), MutationSource::programmaticUser);
}
