#include "leads/OpenLeadsTileViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "notion/RecentLeadsService.h"

#include <QPromise>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Next-action date first (leads with one before those without), then the lead edited longest ago.
bool tileOrder(const Lead &a, const Lead &b)
{
    if (a.nextActionBy.has_value() != b.nextActionBy.has_value())
        return a.nextActionBy.has_value();
    if (a.nextActionBy && *a.nextActionBy != *b.nextActionBy)
        return *a.nextActionBy < *b.nextActionBy;
    return a.lastEdited < b.lastEdited;
}

} // namespace

// One run of load(): finished once the orphan count has been settled.
struct OpenLeadsTileViewModel::Load
{
    QPromise<void> promise;
};

QString OpenLeadsTileViewModel::badgeText(AttentionReason reason)
{
    switch (reason) {
    case AttentionReason::overdue:
        return u"overdue"_s;
    case AttentionReason::idle7d:
        return u"idle-7d"_s;
    case AttentionReason::idle14d:
        return u"idle-14d"_s;
    case AttentionReason::coldRisk:
        return u"cold-risk"_s;
    }
    return {};
}

std::optional<OpenLeadsTileViewModel::AttentionReason> OpenLeadsTileViewModel::attentionReason(const Lead &lead,
                                                                                               const QDateTime &now)
{
    if (lead.stage == LeadStage::instructed || lead.stage == LeadStage::declined)
        return std::nullopt;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDate today = now.toTimeZone(zone).date();
    if (lead.nextActionBy && lead.nextActionBy->isValid() && lead.nextActionBy->toTimeZone(zone).date() < today)
        return AttentionReason::overdue;
    const QDate edited = lead.lastEdited.isValid() ? lead.lastEdited.toTimeZone(zone).date() : QDate();
    if (!edited.isValid() || !today.isValid())
        return std::nullopt;
    const qint64 days = edited.daysTo(today);
    if (days >= 21)
        return AttentionReason::coldRisk;
    if (days >= 14)
        return AttentionReason::idle14d;
    if (days >= 7 && lead.stage != LeadStage::quoted)
        return AttentionReason::idle7d;
    return std::nullopt;
}

bool OpenLeadsTileViewModel::needsAttention(std::optional<AttentionReason> reason)
{
    return reason && *reason != AttentionReason::idle7d;
}

OpenLeadsTileViewModel::OpenLeadsTileViewModel(const Services &services, std::optional<LeadStore> leadStore,
                                               QObject *parent)
    : QAbstractListModel(parent), m_leadsService(services.leadsService), m_leadStore(std::move(leadStore)),
      m_clock(services.clock)
{ }

OpenLeadsTileViewModel::~OpenLeadsTileViewModel() = default;

QFuture<void> OpenLeadsTileViewModel::load()
{
    setLoading(true);
    auto run = std::make_shared<Load>();
    run->promise.start();
    QFuture<void> done = run->promise.future();
    whenFinished(this, m_leadsService.openLeads(), [this, run](const NotionFuture<QList<Lead>> &finished) {
        if (finished.resultCount() > 0) {
            const NotionResult<QList<Lead>> fetched = finished.result();
            if (fetched)
                applyLeads(*fetched);
            else
                applyFailure(fetched.error());
        }
        scanOrphans(run);
    });
    return done;
}

void OpenLeadsTileViewModel::applyLeads(const QList<Lead> &fetched)
{
    QList<Lead> sorted = fetched;
    std::stable_sort(sorted.begin(), sorted.end(), tileOrder);
    setTotalOpenCount(int(sorted.size()));
    const QDateTime now = m_clock.now();
    QList<Row> flagged;
    QList<Row> rest;
    for (const Lead &lead : std::as_const(sorted)) {
        Row row{lead, attentionReason(lead, now)};
        (needsAttention(row.reason) ? flagged : rest).append(std::move(row));
    }
    setNeedsAttentionCount(int(flagged.size()));
    flagged.append(rest);
    flagged.resize(std::min<qsizetype>(flagged.size(), kShownLeads));
    setRows(std::move(flagged));
    setEmptyMessage(sorted.isEmpty() ? std::optional(u"All leads followed up"_s) : std::nullopt);
    setLoadFailed(false);
    setLoadFailedIsAuthError(false);
}

void OpenLeadsTileViewModel::applyFailure(const NotionFailure &failure)
{
    Logger::shared().warning(u"OpenLeadsTile: failed to load open leads: "_s + failure.description());
    setEmptyMessage(std::nullopt);
    setLoadFailed(true);
    setLoadFailedIsAuthError(failure.is(CRMError::Kind::notAuthenticated) || failure.is(CRMError::Kind::notConfigured));
}

void OpenLeadsTileViewModel::scanOrphans(const std::shared_ptr<Load> &run)
{
    if (!m_leadStore) {
        finish(run);
        return;
    }
    const auto scan = m_work.run([store = *m_leadStore] { return store.orphanFolders(); });
    whenFinished(this, scan, [this, run](const auto &finished) {
        if (finished.resultCount() > 0) {
            const auto orphans = finished.result();
            if (orphans)
                setOrphanCount(int(orphans->size()));
            else
                Logger::shared().warning(u"OpenLeadsTile: failed to scan orphans: "_s + orphans.error().message);
        }
        finish(run);
    });
}

void OpenLeadsTileViewModel::finish(const std::shared_ptr<Load> &run)
{
    setLoading(false);
    run->promise.finish();
}

int OpenLeadsTileViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OpenLeadsTileViewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.lead.name;
    if (role == BadgeRole)
        return row.reason ? badgeText(*row.reason) : QString();
    return {};
}

QHash<int, QByteArray> OpenLeadsTileViewModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(BadgeRole, "badge");
    return names;
}

void OpenLeadsTileViewModel::setRows(QList<Row> rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    m_leads.clear();
    for (const Row &row : std::as_const(m_rows))
        m_leads.append(row.lead);
    endResetModel();
    emit leadsChanged();
}

void OpenLeadsTileViewModel::setTotalOpenCount(int count)
{
    assignAndNotify(*this, m_totalOpenCount, count, &OpenLeadsTileViewModel::totalOpenCountChanged);
}

void OpenLeadsTileViewModel::setNeedsAttentionCount(int count)
{
    assignAndNotify(*this, m_needsAttentionCount, count, &OpenLeadsTileViewModel::needsAttentionCountChanged);
}

void OpenLeadsTileViewModel::setOrphanCount(int count)
{
    assignAndNotify(*this, m_orphanCount, count, &OpenLeadsTileViewModel::orphanCountChanged);
}

void OpenLeadsTileViewModel::setEmptyMessage(const std::optional<QString> &message)
{
    assignAndNotify(*this, m_emptyMessage, message, &OpenLeadsTileViewModel::emptyMessageChanged);
}

void OpenLeadsTileViewModel::setLoading(bool loading)
{
    assignAndNotify(*this, m_isLoading, loading, &OpenLeadsTileViewModel::isLoadingChanged);
}

void OpenLeadsTileViewModel::setLoadFailed(bool failed)
{
    assignAndNotify(*this, m_loadFailed, failed, &OpenLeadsTileViewModel::loadFailedChanged);
}

void OpenLeadsTileViewModel::setLoadFailedIsAuthError(bool authError)
{
    assignAndNotify(*this, m_loadFailedIsAuthError, authError, &OpenLeadsTileViewModel::loadFailedIsAuthErrorChanged);
}
