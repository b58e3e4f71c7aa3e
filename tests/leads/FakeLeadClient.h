#pragma once

#include "notion/LeadCRMClient.h"

#include <QPromise>

#include <memory>
#include <vector>

// Records every pushed and created lead; each request stays in flight until the test answers it.
class FakeLeadClient final : public LeadCRMClient
{
public:
    QList<Lead> pushed;
    std::vector<std::shared_ptr<QPromise<NotionResult<bool>>>> inFlight;
    QList<NewLeadValues> created;
    std::vector<std::shared_ptr<QPromise<NotionResult<QString>>>> creating;

    // The answer to every fetch of open leads; while none is set, each fetch stays in flight.
    std::optional<NotionResult<QList<Lead>>> openLeads;
    int openLeadFetches = 0;
    std::vector<std::shared_ptr<QPromise<NotionResult<QList<Lead>>>>> fetchingOpenLeads;

    void answerOpenLeads(size_t index, NotionResult<QList<Lead>> result)
    {
        fetchingOpenLeads.at(index)->addResult(std::move(result));
        fetchingOpenLeads.at(index)->finish();
    }

    void answerCreate(size_t index, NotionResult<QString> result)
    {
        creating.at(index)->addResult(std::move(result));
        creating.at(index)->finish();
    }

    void answer(size_t index, NotionResult<bool> result)
    {
        inFlight.at(index)->addResult(std::move(result));
        inFlight.at(index)->finish();
    }

    NotionFuture<bool> updateLead(const Lead &lead) override
    {
        pushed.append(lead);
        auto promise = std::make_shared<QPromise<NotionResult<bool>>>();
        promise->start();
        inFlight.push_back(promise);
        return promise->future();
    }
    NotionFuture<QString> createLead(const NewLeadValues &lead) override
    {
        created.append(lead);
        auto promise = std::make_shared<QPromise<NotionResult<QString>>>();
        promise->start();
        creating.push_back(promise);
        return promise->future();
    }
    NotionFuture<Lead> fetchLead(const QString &) override { return unused<Lead>(); }
    NotionFuture<bool> appendLeadNote(const QString &, const QString &) override { return unused<bool>(); }
    NotionFuture<QList<Lead>> fetchOpenLeads() override
    {
        ++openLeadFetches;
        if (openLeads)
            return notion::ready(*openLeads);
        auto promise = std::make_shared<QPromise<NotionResult<QList<Lead>>>>();
        promise->start();
        fetchingOpenLeads.push_back(promise);
        return promise->future();
    }
    NotionFuture<LeadListing> fetchAllLeads() override { return unused<LeadListing>(); }
    NotionFuture<QList<NotionUser>> fetchWorkspaceUsers() override { return unused<QList<NotionUser>>(); }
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
    template <typename T>
    static NotionFuture<T> unused()
    {
        return notion::failed<T>(CRMError::notConfigured());
    }
};
