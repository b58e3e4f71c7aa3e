#pragma once

#include "notion/LeadListing.h"
#include "notion/LeadPageProperties.h"
#include "notion/NotionResult.h"
#include "records/Lead.h"

#include <QList>
#include <QObject>

class ConfigurationService;
class NotionTransport;

// Lead pages of the Notion Leads database. Each request is sent once: a rate-limited operation is
// repeated whole by the facade that owns the store. Main thread.
class NotionLeadStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionLeadStore)

public:
    NotionLeadStore(NotionTransport &transport, ConfigurationService &configuration, QObject *parent = nullptr);
    ~NotionLeadStore() override;

    // The new page's id.
    NotionFuture<QString> createLead(const NewLeadValues &lead);
    NotionFuture<Lead> fetchLead(const QString &pageId);
    NotionFuture<bool> updateLead(const Lead &lead);
    // Leads whose stage is neither "instructed" nor "declined".
    NotionFuture<QList<Lead>> fetchOpenLeads();
    NotionFuture<LeadListing> fetchAllLeads();

    // The filter of the open-leads query.
    static QJsonObject openLeadsFilter();

private:
    NotionFuture<QList<Lead>> queryLeads(const std::optional<QJsonObject> &filter);

    NotionTransport &m_transport;
    ConfigurationService &m_configuration;
};
