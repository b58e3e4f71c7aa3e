/*
 * Runs the setup as a chain of asynchronous Notion calls whose answers end in a new status.
 * Detection tries the saved Leads id first, then looks up the page that holds the Clients
 * database, then searches and keeps the databases lying directly on that page. A saved id that
 * could not be reached travels along the chain with its reason, and is reported when a search
 * without a known parent page turns up nothing. Detection leaves the settings alone; adopting or
 * creating a database stores its id and saves the configuration.
 */
#include "notion/LeadsDatabaseSetupService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/LeadCRMClient.h"
#include "notion/LeadPageProperties.h"

namespace {
// An id saved as empty text counts as not set, so callers need a single test for both cases.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}
} // namespace

LeadsDatabaseSetupService::LeadsDatabaseSetupService(LeadCRMClient &client, ConfigurationService &configuration,
                                                     QObject *parent)
    : QObject(parent), m_client(client), m_configuration(configuration)
{ }

LeadsDatabaseSetupService::~LeadsDatabaseSetupService() = default;

void LeadsDatabaseSetupService::setStatus(const LeadsSetupStatus &status)
{
    if (m_status == status)
        return;
    // Assigned before the signal goes out, so a slot that reads status() sees the new value.
    m_status = status;
    emit statusChanged();
}

void LeadsDatabaseSetupService::detect()
{
    const auto leads = nonEmpty(m_configuration.notionLeadsDatabaseId());
    if (!leads) {
        detectFromClients(std::nullopt);
        return;
    }
    // The id is copied into the function because the local optional is gone when the answer
    // arrives.
    continueOnContext(this, m_client.canAccessDatabase(*leads), [this, id = *leads](const NotionResult<bool> &visible) {
        // Two layers are tested: an error means the check itself could not be made, while a plain
        // false means the database did not answer to this id.
        if (visible && *visible) {
            setStatus(LeadsSetupStatus::configured(id));
            return;
        }
        const QString why = visible ? QStringLiteral("The Notion integration can't currently see this database.")
                                    : visible.error().description();
        // The saved id is not cleared. It is handed on with its reason so that the search can fall
        // back on reporting it.
        detectFromClients(std::pair{id, why});
    });
}

void LeadsDatabaseSetupService::detectFromClients(const StalePair &stale)
{
    setStatus(LeadsSetupStatus::of(LeadsSetupStatus::Kind::detecting));
    const auto clients = nonEmpty(m_configuration.notionClientsDatabaseId());
    // The Clients database is the anchor for finding the parent page, so detection stops here
    // without it, whether or not a stale id was passed in.
    if (!clients) {
        setStatus(LeadsSetupStatus::failed(QStringLiteral("Configure the Clients database first.")));
        return;
    }
    continueOnContext(this, m_client.getDatabaseParent(*clients),
                      [this, stale](const NotionResult<NotionParent> &parent) {
                          // Only a database lying directly on a page gives a place to create a new
                          // one. A failed lookup or a workspace or block parent does not end
                          // detection: the search goes on without a parent, and then cannot
                          // propose a creation.
                          if (parent && parent->kind == NotionParent::Kind::pageId && parent->pageId)
                              searchBeside(parent->pageId, stale);
                          else
                              searchBeside(std::nullopt, stale);
                      });
}

void LeadsDatabaseSetupService::searchBeside(const std::optional<QString> &parentPageId, const StalePair &stale)
{
    setStatus(LeadsSetupStatus::of(LeadsSetupStatus::Kind::searching));
    continueOnContext(
        this, m_client.searchDatabases(QLatin1String(kSearchQuery)),
        [this, parentPageId, stale](const NotionResult<QList<NotionDatabaseRef>> &found) {
            if (parentPageId) {
                if (!found) {
                    setStatus(LeadsSetupStatus::failed(QStringLiteral("Couldn't search Notion: ")
                                                       + found.error().description()));
                    return;
                }
                QList<NotionDatabaseRef> beside;
                for (const NotionDatabaseRef &database : *found) {
                    // Two optional ids are compared as text, so a database without a parent page
                    // id does not match. With parent P and hits on P, Q and P, two are kept and
                    // the status becomes foundMultiple.
                    if (database.parent.pageId == parentPageId)
                        beside.append(database);
                }
                // The page id doubles as the label, since the lookup brought back no page title.
                setStatus(beside.isEmpty() ? LeadsSetupStatus::willCreate(*parentPageId, *parentPageId)
                                           : LeadsSetupStatus::found(beside));
                return;
            }
            // Without a parent, a failed search and an empty one are treated alike: both fall
            // through to the stale id, or to the failure message if there is none.
            if (found && !found->isEmpty()) {
                setStatus(LeadsSetupStatus::found(*found));
            } else if (stale) {
                setStatus(LeadsSetupStatus::staleConfigured(stale->first, stale->second));
            } else {
                setStatus(LeadsSetupStatus::failed(QStringLiteral(
                    "Couldn't auto-detect parent and no existing Leads database found. Create one in Notion "
                    "manually and ensure Vellox Devoz has access to it, then retry.")));
            }
        });
}

void LeadsDatabaseSetupService::useDatabase(const QString &id)
{
    // save() takes no id, so the setter has to run before it.
    m_configuration.setNotionLeadsDatabaseId(id);
    const auto saved = m_configuration.save();
    setStatus(saved
                  ? LeadsSetupStatus::configured(id)
                  : LeadsSetupStatus::failed(QStringLiteral("Couldn't save configuration: ") + saved.error().message));
}

void LeadsDatabaseSetupService::createLeadsDatabase(const QString &parentPageId)
{
    const auto clients = nonEmpty(m_configuration.notionClientsDatabaseId());
    const auto matters = nonEmpty(m_configuration.notionMattersDatabaseId());
    // The schema's relations point at both databases, so both ids must be known before anything is
    // sent to Notion.
    if (!clients || !matters) {
        setStatus(LeadsSetupStatus::failed(QStringLiteral("Both Clients and Matters database IDs must be set first.")));
        return;
    }
    setStatus(LeadsSetupStatus::of(LeadsSetupStatus::Kind::creating));
    continueOnContext(this,
                      m_client.createDatabase(parentPageId, QStringLiteral("Leads"),
                                              LeadPageProperties::makeLeadsDatabaseSchema(*clients, *matters)),
                      [this](const NotionResult<QString> &created) {
                          if (!created) {
                              setStatus(LeadsSetupStatus::failed(QStringLiteral("Couldn't create database: ")
                                                                 + created.error().description()));
                              return;
                          }
                          m_configuration.setNotionLeadsDatabaseId(*created);
                          const auto saved = m_configuration.save();
                          setStatus(saved ? LeadsSetupStatus::configured(*created)
                                          : LeadsSetupStatus::failed(QStringLiteral("Couldn't create database: ")
                                                                     + saved.error().message));
                      });
}

void LeadsDatabaseSetupService::resetStatus()
{
    setStatus(LeadsSetupStatus::idle());
}
