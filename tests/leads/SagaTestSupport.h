#pragma once

#include "FakeClock.h"
#include "FakeNotionServer.h"
#include "TestEnvironment.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "leads/ConversionSagaCoordinator.h"
#include "leads/LeadAnchorWriter.h"
#include "leads/MatterManagerLookup.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterManager.h"
#include "matters/ProcessIdentity.h"
#include "notion/NotionCRMClient.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionTransport.h"
#include "records/MatterMetadata.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A lead folder holding lead.json under a temporary matters root, a Notion client talking to the
// fake Notion server, the matter manager over that root and a saga coordinator over both.
class SagaTest : public TempFolderTest
{
protected:
    static constexpr auto kPageId = "59833787-2cf9-4fdf-8782-e53db20768a5";
    static constexpr auto kLeadsDatabaseId = "2b3c4d5e-6f70-4182-9304-a5b6c7d8e9f0";

    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_store = std::make_shared<InMemorySecretStore>();
        m_keychain = std::make_unique<KeychainService>(m_store, QStringLiteral("vellox.test"));
        m_store->setItem(m_keychain->service(), m_keychain->notionTokenAccount(),
                         QByteArrayLiteral("secret_test_token"));
        NotionTransport::Options options;
        options.baseUrl = m_server.baseUrl();
        options.unitTestHost = true;
        m_transport = std::make_unique<NotionTransport>(*m_keychain, m_clock, options);
        m_configuration =
            std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                   ConfigurationEnvironment{.launchFlags = TestServerLaunchFlags({}),
                                                                            .unitTestHost = true,
                                                                            .keychain = m_keychain.get(),
                                                                            .homeFolder = path()});
        m_configuration->setNotionLeadsDatabaseId(QString::fromLatin1(kLeadsDatabaseId));
        m_crm = std::make_unique<NotionCRMClient>(*m_transport, m_cache, *m_configuration);

        m_mattersRoot = path(QStringLiteral("Matters"));
        ASSERT_TRUE(QDir().mkpath(m_mattersRoot));
        m_configuration->assignMattersRootPath(m_mattersRoot);
        m_userDefaults = std::make_unique<UserDefaults>(path(QStringLiteral("saga-defaults.ini")));
        m_locks = std::make_unique<MatterLockManager>(
            std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("mac-1"), 1), m_clock,
            NotificationHub::shared());
        m_matters = std::make_unique<MatterManager>(*m_configuration, *m_locks, *m_userDefaults, m_clock);
        m_lookup = std::make_unique<MatterManagerLookup>(*m_matters);
        m_saga = std::make_unique<ConversionSagaCoordinator>(*m_crm, *m_lookup, m_anchors, m_clock);

        useLeadFolder(QStringLiteral("2025-03-04 - PNM - Min Lee"));
    }

    // Makes `name` under the lead folders root, with lead.json, the folder the tests work on.
    void useLeadFolder(const QString &name)
    {
        m_folder = QDir(m_mattersRoot).filePath(QStringLiteral("000040 - Potential New Matters/") + name);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        LeadAnchor anchor;
        anchor.leadId = m_lead.id;
        anchor.notionPageId = m_lead.notionPageId;
        anchor.createdAt = QDateTime(QDate(2025, 3, 4), QTime(1, 2, 3), Qt::UTC);
        anchor.originalFolderName = name;
        ASSERT_TRUE(LeadStore::writeAnchor(anchor, m_folder, m_anchors.mattersRoot()));
    }

    static Lead makeLead()
    {
        Lead lead;
        lead.id = QUuid(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
        lead.notionPageId = QString::fromLatin1(kPageId);
        lead.name = QStringLiteral("Min Lee");
        lead.stage = LeadStage::quoted;
        lead.notes = QStringLiteral("03/03/2025: first call");
        return lead;
    }

    QString pagePath() const { return QStringLiteral("/pages/") + QLatin1String(kPageId); }

    // The lead page as Notion answers it.
    static FakeNotionServer::Response leadPage(const QString &notes,
                                               const QString &conversionState = QStringLiteral("not_converted"),
                                               const QString &linkedMatter = {})
    {
        const auto select = [](const QString &name) {
            return QJsonObject{{QStringLiteral("select"), QJsonObject{{QStringLiteral("name"), name}}}};
        };
        QJsonObject properties{{QStringLiteral("Stage"), select(QStringLiteral("quoted"))},
                               {QStringLiteral("Conversion state"), select(conversionState)}};
        if (!notes.isEmpty())
            properties.insert(QStringLiteral("Notes"),
                              QJsonObject{{QStringLiteral("rich_text"),
                                           QJsonArray{QJsonObject{{QStringLiteral("plain_text"), notes}}}}});
        if (!linkedMatter.isEmpty())
            properties.insert(QStringLiteral("Linked matter"),
                              QJsonObject{{QStringLiteral("relation"),
                                           QJsonArray{QJsonObject{{QStringLiteral("id"), linkedMatter}}}}});
        return FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                                                  {QStringLiteral("id"), QString::fromLatin1(kPageId)},
                                                  {QStringLiteral("properties"), properties}});
    }
    static FakeNotionServer::Response updated() { return FakeNotionServer::Response{200, QByteArrayLiteral("{}")}; }

    // A matter folder under the matters root whose metadata records the attempt.
    void makeMatter(const QString &number, const QUuid &attemptId, const QString &matterPageId = {})
    {
        const QString folder =
            QDir(m_mattersRoot).filePath(number + QStringLiteral(" Lee ") + attemptId.toString(QUuid::Id128));
        ASSERT_TRUE(QDir().mkpath(folder));
        MatterMetadata metadata;
        metadata.version = QStringLiteral("2.0");
        metadata.matterNumber = number;
        metadata.matterTitle = QStringLiteral("Estate of Lee");
        metadata.matterType = QStringLiteral("Estate");
        metadata.createdDate = m_clock.now();
        metadata.originalLeadAttemptId = attemptId;
        if (!matterPageId.isEmpty())
            metadata.crm =
                MatterMetadata::CRMMetadata{QStringLiteral("notion"), QStringLiteral("client-page"), matterPageId,
                                            QStringLiteral("clients-db"), QStringLiteral("matters-db")};
        ASSERT_TRUE(metadata.save(folder, m_mattersRoot));
    }

    // Waits for the future, moving the fake clock on whenever the request pacer waits on it.
    template <typename T>
    T settle(QFuture<T> future)
    {
        for (int i = 0; i < 10'000 && !future.isFinished(); ++i) {
            (void)QTest::qWaitFor([&] { return future.isFinished() || m_clock.pendingCount() > 0; }, 5000);
            if (!future.isFinished())
                m_clock.advance(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(future.isFinished());
        return future.result();
    }

    std::optional<ConversionJournal> liveJournal() const
    {
        const auto journal = ConversionSagaCoordinator::readJournal(m_folder);
        return journal ? *journal : std::nullopt;
    }
    std::optional<QString> convertedMatterNumber() const
    {
        const auto anchor = LeadStore::readAnchor(m_folder);
        return anchor && *anchor ? (*anchor)->convertedMatterNumber : std::nullopt;
    }
    QStringList archived() const
    {
        return QDir(QDir(m_folder).filePath(QStringLiteral("_archive"))).entryList(QDir::Files);
    }
    // The properties of each PATCH sent, in order.
    QList<QJsonObject> patches() const
    {
        QList<QJsonObject> found;
        for (const auto &request : m_server.requests()) {
            if (request.method == QLatin1String("PATCH"))
                found.append(request.json().value(QLatin1String("properties")).toObject());
        }
        return found;
    }
    ConversionJournal writeJournal(ConversionJournalState state, bool needsRepair, std::optional<QString> matterId = {},
                                   std::optional<QString> matterNumber = {})
    {
        ConversionJournal journal = ConversionSagaCoordinator::newJournal(QUuid::createUuid(), m_clock.now());
        journal.state = state;
        journal.linkedMatterId = std::move(matterId);
        journal.linkedMatterNumber = std::move(matterNumber);
        if (needsRepair)
            ConversionSagaCoordinator::markNeedsRepair(journal, QStringLiteral("earlier failure"), m_clock.now());
        EXPECT_TRUE(ConversionSagaCoordinator::writeJournal(journal, m_folder, m_anchors.mattersRoot()));
        return journal;
    }

    FakeNotionServer m_server;
    FakeClock m_clock; // 4 March 2025, 16:06 in Sydney
    std::shared_ptr<InMemorySecretStore> m_store;
    std::unique_ptr<KeychainService> m_keychain;
    std::unique_ptr<NotionTransport> m_transport;
    std::unique_ptr<ConfigurationService> m_configuration;
    NotionSchemaCache m_cache;
    std::unique_ptr<NotionCRMClient> m_crm;
    QString m_mattersRoot;
    std::unique_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<MatterLockManager> m_locks;
    std::unique_ptr<MatterManager> m_matters;
    std::unique_ptr<MatterManagerLookup> m_lookup;
    LeadAnchorWriter m_anchors{path(QStringLiteral("Matters"))};
    std::unique_ptr<ConversionSagaCoordinator> m_saga;
    QString m_folder;
    Lead m_lead = makeLead();
};
