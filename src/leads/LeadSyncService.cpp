#include "leads/LeadSyncService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/Clock.h"
#include "notion/LeadCRMClient.h"

LeadSyncService::LeadSyncService(LeadCRMClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock)
{ }

LeadSyncService::~LeadSyncService()
{
    cancelDebounce();
}

void LeadSyncService::setSyncStatus(LeadSyncStatus status)
{
    if (status == m_syncStatus)
        return;
    m_syncStatus = status;
    emit syncStatusChanged();
}

void LeadSyncService::cancelDebounce()
{
    if (m_debounce)
        m_debounce->cancel();
    m_debounce.reset();
}

void LeadSyncService::schedule(const Lead &lead)
{
    m_pending = lead;
    ++m_pendingRevision;
    cancelDebounce();
    // The call is bound to this object: it never fires once the service is gone.
    m_debounce = m_clock.callAfter(debounceDelay, this, [this] { flush(); });
}

NotionFuture<bool> LeadSyncService::flush()
{
    cancelDebounce();
    if (!m_pending)
        return notion::ready<bool>(true);
    const Lead pushed = *m_pending;
    const quint64 revision = m_pendingRevision;
    return continueOnContext(
        this, m_client.updateLead(pushed), [this, pushed, revision](const NotionResult<bool> &result) {
            const bool current = revision == m_pendingRevision;
            if (result) {
                if (current)
                    m_pending.reset();
                setSyncStatus(LeadSyncStatus::synced);
            } else {
                if (current)
                    m_pending = pushed;
                setSyncStatus(result.error().is(CRMError::Kind::rateLimitExceeded) ? LeadSyncStatus::failed
                                                                                   : LeadSyncStatus::pending);
            }
            return result;
        });
}
