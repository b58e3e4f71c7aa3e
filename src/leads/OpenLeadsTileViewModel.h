#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "leads/LeadStore.h"
#include "notion/NotionFailure.h"
#include "records/Lead.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

class Clock;
class RecentLeadsService;

// The dashboard tile of open leads: how many there are, how many need a follow-up, how many lead
// folders have no lead, and up to five leads, those needing attention first. Its rows are those
// leads (display: the name; BadgeRole: the attention badge, empty for none). Main thread only.
class OpenLeadsTileViewModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenLeadsTileViewModel)
    Q_PROPERTY(int totalOpenCount READ totalOpenCount NOTIFY totalOpenCountChanged)
    Q_PROPERTY(int needsAttentionCount READ needsAttentionCount NOTIFY needsAttentionCountChanged)
    Q_PROPERTY(int orphanCount READ orphanCount NOTIFY orphanCountChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessageText NOTIFY emptyMessageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool loadFailedIsAuthError READ loadFailedIsAuthError NOTIFY loadFailedIsAuthErrorChanged)

public:
    // Why an open lead needs a follow-up, in badge order.
    enum class AttentionReason {
        overdue,
        idle7d,
        idle14d,
        coldRisk
    };
    Q_ENUM(AttentionReason)

    enum Role {
        BadgeRole = Qt::UserRole + 1
    };

    static constexpr int kShownLeads = 5;

    // "overdue", "idle-7d", "idle-14d", "cold-risk".
    static QString badgeText(AttentionReason reason);
    // The reason `lead` needs attention at `now`, in whole calendar days of the machine's time
    // zone; nothing for closed leads and leads touched within the week.
    static std::optional<AttentionReason> attentionReason(const Lead &lead, const QDateTime &now);
    // Whether the reason puts the lead among those counted and shown first (idle7d only badges).
    static bool needsAttention(std::optional<AttentionReason> reason);

    struct Services
    {
        RecentLeadsService &leadsService;
        const Clock &clock;
    };

    // `leadStore` is none when no matters root is configured: no folder is then scanned.
    OpenLeadsTileViewModel(const Services &services, std::optional<LeadStore> leadStore, QObject *parent = nullptr);
    ~OpenLeadsTileViewModel() override;

    const QList<Lead> &leads() const { return m_leads; }
    int totalOpenCount() const { return m_totalOpenCount; }
    int needsAttentionCount() const { return m_needsAttentionCount; }
    int orphanCount() const { return m_orphanCount; }
    const std::optional<QString> &emptyMessage() const { return m_emptyMessage; }
    QString emptyMessageText() const { return m_emptyMessage.value_or(QString()); }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    bool loadFailedIsAuthError() const { return m_loadFailedIsAuthError; }

    // Fetches the open leads and counts the folders without a lead; failures end up in the
    // fields. Overlapping loads both run and write their own results.
    QFuture<void> load();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void leadsChanged();
    void totalOpenCountChanged();
    void needsAttentionCountChanged();
    void orphanCountChanged();
    void emptyMessageChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void loadFailedIsAuthErrorChanged();

private:
    struct Row
    {
        Lead lead;
        std::optional<AttentionReason> reason;
        bool operator==(const Row &) const = default;
    };
    struct Load;

    void applyLeads(const QList<Lead> &fetched);
    void applyFailure(const NotionFailure &failure);
    void scanOrphans(const std::shared_ptr<Load> &load);
    void finish(const std::shared_ptr<Load> &load);
    void setRows(QList<Row> rows);
    void setTotalOpenCount(int count);
    void setNeedsAttentionCount(int count);
    void setOrphanCount(int count);
    void setEmptyMessage(const std::optional<QString> &message);
    void setLoading(bool loading);
    void setLoadFailed(bool failed);
    void setLoadFailedIsAuthError(bool authError);

    RecentLeadsService &m_leadsService;
    std::optional<LeadStore> m_leadStore;
    const Clock &m_clock;
    QList<Lead> m_leads;
    QList<Row> m_rows;
    int m_totalOpenCount = 0;
    int m_needsAttentionCount = 0;
    int m_orphanCount = 0;
    std::optional<QString> m_emptyMessage;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    bool m_loadFailedIsAuthError = false;
    // Last: the orphan scans are waited for before anything else goes.
    FutureSynchronizer m_work;
};
