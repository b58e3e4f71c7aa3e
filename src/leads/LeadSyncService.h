#pragma once

#include "notion/NotionResult.h"
#include "records/Lead.h"
#include "records/LeadEnumerations.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class LeadCRMClient;
class ScheduledCall;

// The lead sync service as the lead inspector sees it.
class LeadSyncing
{
public:
    virtual ~LeadSyncing() = default;
    virtual LeadSyncStatus syncStatus() const = 0;
    virtual void schedule(const Lead &lead) = 0;
    virtual NotionFuture<bool> flush() = 0;
};

// Sends a lead's edits to its Notion page once they have paused for 1.5 seconds, or at once on
// flush(), and reports how the last push went. Lives on the main thread; one per open inspector.
class LeadSyncService final
    : public QObject
    , public LeadSyncing
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounceDelay{1500};

    LeadSyncService(LeadCRMClient &client, Clock &clock, QObject *parent = nullptr);
    ~LeadSyncService() override;

    LeadSyncStatus syncStatus() const override { return m_syncStatus; }
    // Stores the status; a change emits syncStatusChanged.
    void setSyncStatus(LeadSyncStatus status);

    // Keeps `lead` as the edit to send and restarts the wait; the status is left as it is.
    void schedule(const Lead &lead) override;
    // Sends the pending edit now (true at once when there is none). A failure keeps the edit
    // pending and sets `failed` for the rate limit, `pending` for any other failure.
    NotionFuture<bool> flush() override;

    bool hasPendingEdit() const { return m_pending.has_value(); }

signals:
    void syncStatusChanged();

private:
    void cancelDebounce();

    LeadCRMClient &m_client;
    Clock &m_clock;
    LeadSyncStatus m_syncStatus = LeadSyncStatus::synced;
    std::optional<Lead> m_pending;
    quint64 m_pendingRevision = 0;
    std::shared_ptr<ScheduledCall> m_debounce;
};
