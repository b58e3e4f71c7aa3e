#pragma once

#include "notion/LeadCRMClient.h"

#include <QPromise>

#include <memory>
#include <vector>

// Answers the open-lead and workspace-user queries from what the test scripted: at once when an
// answer is set, otherwise held until the test answers. Every other request fails.
class ScriptedLeadClient final : public LeadCRMClient
{
public:
    std::optional<NotionResult<QList<Lead>>> openLeads;
    std::optional<NotionResult<QList<NotionUser>>> users;
    int openLeadFetches = 0;
    int userFetches = 0;
    std::vector<std::shared_ptr<QPromise<NotionResult<QList<Lead>>>>> heldOpenLeadFetches;

    void answerHeldOpenLeads(size_t index, NotionResult<QList<Lead>> result)
    {
        heldOpenLeadFetches.at(index)->addResult(std::move(result));
        heldOpenLeadFetches.at(index)->finish();
    }

    NotionFuture<QList<Lead>> fetchOpenLeads() override
    {
        ++openLeadFetches;
        if (openLeads)
            return notion::ready(*openLeads);
        auto promise = std::make_shared<QPromise<NotionResult<QList<Lead>>>>();
        promise->start();
        heldOpenLeadFetches.push_back(promise);
        return promise->future();
    }
    NotionFuture<QList<NotionUser>> fetchWorkspaceUsers() override
    {
        ++userFetches;
        return users ? notion::ready(*users) : unused<QList<NotionUser>>();
    }

    NotionFuture<QString> createLead(const NewLeadValues &) override { return unused<QString>(); }
    NotionFuture<Lead> fetchLead(const QString &) override { return unused<Lead>(); }
    NotionFuture<bool> updateLead(const Lead &) override { return unused<bool>(); }
    NotionFuture<bool> appendLeadNote(const QString &, const QString &) override { return unused<bool>(); }
    NotionFuture<QList<Lead>> fetchAllLeads() override { return unused<QList<Lead>>(); }
    NotionFuture<NotionParent> getDatabaseParent(const QString &) override { return unused<NotionParent>(); }
    NotionFuture<QList<NotionDatabaseRef>> searchDatabases(const QString &) override
    {
        return unused<QList<NotionDatabaseRef>>();
    }
    NotionFuture<QString> createDatabase(const QString &, const QString &, const QJsonObject &) override
    {
        return unused<QString>();
    }
    NotionFuture<bool> canAccessDatabase(const QString &) override { return unused<bool>(); }

private:
    template <typename T> static NotionFuture<T> unused() { return notion::failed<T>(CRMError::invalidResponse()); }
};
