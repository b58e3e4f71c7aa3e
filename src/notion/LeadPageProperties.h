#pragma once

#include "notion/NotionResult.h"
#include "records/Lead.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The opening values of a new lead page.
struct NewLeadValues
{
    QString name;
    LeadStage stage = LeadStage::new_;
    LeadSource source = LeadSource::other;
    LeadChannel firstContactChannel = LeadChannel::other;
    QString practitionerWithCarriage;
    std::optional<QDateTime> nextActionBy;
    std::optional<QString> likelyMatterType;
    QStringList watcherUserIds;
    std::optional<QString> contactClientId;
    QString rawCallerName;
    QString rawCallerPhone;
    QString rawCallerEmail;
};

// How a lead is held as a page of the Notion Leads database, and the schema of a new Leads database.
class LeadPageProperties final
{
public:
    // invalidResponse for a page without a text "id" or an object "properties".
    static NotionResult<Lead> leadFromPage(const QJsonObject &page);
    static QJsonObject makeLeadProperties(const NewLeadValues &lead);
    static QJsonObject makeLeadUpdateProperties(const Lead &lead);
    // The 17 property definitions of a new Leads database, relating to the two databases.
    static QJsonObject makeLeadsDatabaseSchema(const QString &clientsDatabaseId, const QString &mattersDatabaseId);

    LeadPageProperties() = delete;
};
