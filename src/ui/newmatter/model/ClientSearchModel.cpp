/*
 * Turns typed text into a client search and keeps its outcome for the view. setQuery() holds each
 * new text back for the pause, then search() checks that Notion is configured and sends the
 * request, and finishSearch() takes the answer. All three steps compare the text they were started
 * with to m_query, which is how a late answer is told from a current one.
 */
#include "ui/newmatter/model/ClientSearchModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/CRMClient.h"
#include "notion/NotionFailure.h"

ClientSearchModel::ClientSearchModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_crm(services.crm), m_configuration(services.configuration), m_clock(services.clock)
{ }

ClientSearchModel::~ClientSearchModel()
{
    // The call captures this, so it is cancelled before the model goes.
    if (m_pending)
        m_pending->cancel();
}

bool ClientSearchModel::showsNoResults() const
{
    return m_results.isEmpty() && !m_query.isEmpty() && !m_isSearching && m_lastCompletedQuery == m_query;
}

void ClientSearchModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
    if (query.isEmpty()) {
        m_results.clear();
        m_searchError.reset();
        m_isSearching = false;
        emit changed();
        return;
    }
    emit changed();
    // Each keystroke cancels the call before it and schedules its own: "s" at 0 ms and "sm" at 200
    // ms give one search, for "sm", at 550 ms.
    m_pending = m_clock.callAfter(kDebounce, this, [this, query] {
        m_pending.reset();
        if (m_query == query)
            search();
    });
}

void ClientSearchModel::search()
{
    if (m_query.isEmpty())
        return;
    const QString query = m_query;
    continueOnContext(this, m_configuration.isNotionConfigured(), [this, query](bool configured) {
        if (!configured) {
            Logger::shared().warning(QStringLiteral("Cannot search clients: Notion not configured"));
            return;
        }
        // The field may have changed meanwhile: the search still runs, and its answer is dropped.
        if (m_query == query) {
            m_isSearching = true;
            m_searchError.reset();
            emit changed();
        }
        continueOnContext(this, m_crm.searchClients(query),
                          [this, query](const NotionResult<QList<Client>> &found) { finishSearch(query, found); });
    });
}

void ClientSearchModel::finishSearch(const QString &query, const NotionResult<QList<Client>> &found)
{
    if (!found)
        Logger::shared().error(QStringLiteral("Client search failed: ") + found.error().description());
    // An answer for text no longer in the field changes nothing on screen.
    if (m_query != query)
        return;
    // A failed search leaves the earlier results in place beside the error text.
    if (found)
        m_results = *found;
    else
        m_searchError = QStringLiteral("Search failed: ") + found.error().description();
    m_isSearching = false;
    m_lastCompletedQuery = query;
    emit changed();
}
