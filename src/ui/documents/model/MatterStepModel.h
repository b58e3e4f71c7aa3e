#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/MatterMetadata.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <cstdint>

class Clock;
class ConfigurationService;
class DocumentEngine;
class NewDocumentState;
class NotionClientStore;
class NotionMatterStore;
class TemplateManager;

// The New Document wizard's matter step: it reads a matter folder into the shared state's render
// context (the matter's metadata, its workbook, the template's computed fields and calendar
// dates), then fetches the matter's Notion details in the background and merges them in. Main
// thread only. Going away drops the enrichment's merges, stops the workbook's engine run and waits
// for the metadata read.
class MatterStepModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterStepModel)

public:
    // Notion is asked only when the configuration says it is usable.
    struct Services
    {
        TemplateManager &templates;
        DocumentEngine &engine;
        ConfigurationService &configuration;
        NotionClientStore &notionClients;
        NotionMatterStore &notionMatters;
        Clock &clock;
    };

    MatterStepModel(const Services &services, NewDocumentState &state, QObject *parent = nullptr);
    ~MatterStepModel() override;

    // Reads the matter in `folder` and builds its render context in the shared state; the future
    // says whether it did. A failure leaves the earlier matter in place and says why in the state's
    // error message.
    QFuture<bool> load(const QString &folder);

    // The Notion enrichment of the loaded matter; each start stops the one before.
    void startNotionEnrichment();
    void stopNotionEnrichment();
    // The running fetch of the Notion details (finished when there is none).
    QFuture<void> notionEnrichment() const { return m_notionEnrichment; }

private:
    // The load's steps after the metadata was read.
    QFuture<bool> continueLoad(const MatterMetadata &metadata, const QString &folder);
    QFuture<QJsonObject> mergeWorkbookContext(QJsonObject context, const QString &folder);

    QFuture<void> enrichContextFromNotion(std::uint64_t run, const QString &folder);
    bool isCurrentEnrichment(std::uint64_t run, const QString &folder) const;
    QFuture<QJsonObject> fetchNotionClientContext(const QString &clientPageId, std::uint64_t run,
                                                  const QString &folder);
    QFuture<QJsonObject> fetchNotionMatterContext(const QString &matterPageId, std::uint64_t run,
                                                  const QString &folder);

    Services m_services;
    NewDocumentState &m_state;

    // The enrichment that may still merge: its run number and the folder it fetches for.
    std::uint64_t m_enrichmentRun = 0;
    QFuture<void> m_notionEnrichment;

    // Last: the metadata reads are waited for before anything else goes.
    FutureSynchronizer m_work;
};
