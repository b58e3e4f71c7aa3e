#pragma once

#include "notion/ClientLookup.h"
#include "notion/LeadCRMClient.h"

#include <QHash>
#include <QPromise>

#include <memory>

// Notion's lead pages held in memory: an update replaces the page's properties with the lead's
// (notes included), a note goes on top of the notes as Notion has them. Each call can be made to
// fail, and fetching a client or every lead is held until the test answers it.
class InMemoryLeadClient final
    : public LeadCRMClient
    , public ClientLookup
{
public:
    QHash<QString, Lead> pages;
    QList<Lead> updates; // every update received, in order
    int failUpdates = 0; // the next n updates fail
    int failFetches = 0;
    int failAppends = 0;
    QString noteDate = QStringLiteral("04/03/2025");
    QList<std::shared_ptr<QPromise<NotionResult<Client>>>> clientFetches;
    QList<std::shared_ptr<QPromise<NotionResult<LeadListing>>>> listings; // every fetch of all leads, unanswered

    NotionFuture<Lead> fetchLead(const QString &pageId) override
    {
        if (failFetches > 0 && failFetches--)
            return notion::failed<Lead>(NotionFailure::network(QStringLiteral("offline")));
        if (!pages.contains(pageId))
            return notion::failed<Lead>(CRMError::apiError(QStringLiteral("not found")));
        return notion::ready<Lead>(pages.value(pageId));
    }
    NotionFuture<bool> updateLead(const Lead &lead) override
    {
        updates.append(lead);
        if (failUpdates > 0 && failUpdates--)
            return notion::failed<bool>(NotionFailure::network(QStringLiteral("offline")));
        pages.insert(lead.notionPageId, lead);
        return notion::ready<bool>(true);
    }
    NotionFuture<bool> appendLeadNote(const QString &note, const QString &pageId) override
    {
        if (failAppends > 0 && failAppends--)
            return notion::failed<bool>(NotionFailure::network(QStringLiteral("offline")));
        Lead &lead = pages[pageId];
        const QString line = noteDate + QStringLiteral(": ") + note;
        lead.notes = lead.notes.isEmpty() ? line : line + QLatin1Char('\n') + lead.notes;
        return notion::ready<bool>(true);
    }
    NotionFuture<Client> fetchClient(const QString &) override
    {
        auto promise = std::make_shared<QPromise<NotionResult<Client>>>();
        promise->start();
        clientFetches.append(promise);
        return promise->future();
    }
    void answerClient(int index, NotionResult<Client> result)
    {
        clientFetches.at(index)->addResult(std::move(result));
        clientFetches.at(index)->finish();
    }

    NotionFuture<QList<Client>> searchClients(const QString &) override { return unused<QList<Client>>(); }
    NotionFuture<QString> createLead(const NewLeadValues &) override { return unused<QString>(); }
    NotionFuture<QList<Lead>> fetchOpenLeads() override { return unused<QList<Lead>>(); }
    NotionFuture<LeadListing> fetchAllLeads() override
    {
        auto promise = std::make_shared<QPromise<NotionResult<LeadListing>>>();
        promise->start();
        listings.append(promise);
        return promise->future();
    }
    void answerListing(int index, NotionResult<LeadListing> result)
    {
        listings.at(index)->addResult(std::move(result));
        listings.at(index)->finish();
    }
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
