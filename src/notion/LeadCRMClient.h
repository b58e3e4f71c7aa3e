#pragma once

#include "notion/LeadListing.h"
#include "notion/LeadPageProperties.h"
#include "notion/NotionDatabaseRef.h"
#include "notion/NotionResult.h"
#include "notion/NotionUser.h"
#include "records/Lead.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What the lead screens, the leads workflow and the Leads database setup use of Notion.
class LeadCRMClient
{
public:
    virtual ~LeadCRMClient() = default;
    virtual NotionFuture<QString> createLead(const NewLeadValues &lead) = 0;
    virtual NotionFuture<Lead> fetchLead(const QString &pageId) = 0;
    virtual NotionFuture<bool> updateLead(const Lead &lead) = 0;
    virtual NotionFuture<bool> appendLeadNote(const QString &note, const QString &pageId) = 0;
    virtual NotionFuture<QList<Lead>> fetchOpenLeads() = 0;
    virtual NotionFuture<LeadListing> fetchAllLeads() = 0;
    virtual NotionFuture<QList<NotionUser>> fetchWorkspaceUsers() = 0;
    virtual NotionFuture<NotionParent> getDatabaseParent(const QString &databaseId) = 0;
    virtual NotionFuture<QList<NotionDatabaseRef>> searchDatabases(const QString &query) = 0;
    virtual NotionFuture<QString> createDatabase(const QString &parentPageId, const QString &title,
                                                 const QJsonObject &properties) = 0;
    virtual NotionFuture<bool> canAccessDatabase(const QString &id) = 0;
};
