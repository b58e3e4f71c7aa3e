/*
 * Sets up the services that the entity resolver depends on, wired together over a temporary
 * folder. The configuration names the matters root, the search service indexes the folders under
 * it, and the resolver draws on search, recent matters, configuration and notification hub.
 * SetUp() builds them in order of dependency and TearDown() drops them in reverse. A test writes
 * folders with addMatter() and then calls buildIndex() to bring them into the index.
 */
#pragma once

#include "Await.h"
#include "FakeClock.h"
#include "MatterFixtureWriter.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"
#include "system/DesktopSearchIndexer.h"
#include "system/MatterEntityResolver.h"
#include "system/MatterSearchStore.h"

#include <QDir>

#include <memory>

// A practice in the test's folder: a matters root with matter folders written as the application
// saves them, the real matter index over it, the recent matters and the entity resolver.
class PracticeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        root = path(QStringLiteral("Matters"));
        QDir().mkpath(root);
        configuration = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                               ConfigurationEnvironment{.unitTestHost = false});
        // The root is assigned before the search service and the resolver are created, so both
        // start with a configured practice.
        configuration->assignMattersRootPath(root);
        store = std::make_unique<MatterSearchStore>(path(QStringLiteral("unused-search.json")));
        idleIndexer = std::make_unique<DesktopSearchIndexer>(*store, defaults(), QString(), true);
        search =
            std::make_unique<MatterSearchService>(*configuration, MatterMetadataSource::metadataFile(), *idleIndexer);
        recent = std::make_unique<RecentMattersService>(defaults(), hub, clock);
        resolver = std::make_unique<MatterEntityResolver>(*search, *recent, *configuration, hub);
    }

    void TearDown() override
    {
        // Each object is dropped before the ones it was built from, and all of them before the
        // base class tears down.
        resolver.reset();
        recent.reset();
        search.reset();
        idleIndexer.reset();
        store.reset();
        configuration.reset();
        TempFolderTest::TearDown();
    }

    // A matter folder "<number> - <surname>" whose first client has `surname` (none: no clients).
    QString addMatter(const QString &number, const QString &type, const std::optional<QString> &surname,
                      const QString &folderName = {})
    {
        MatterMetadata metadata =
            MatterFixtureWriter::matter(number, type, QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC));
        // Without a surname the clients stay unset, which gives a matter whose title is the number
        // alone.
        if (surname) {
            Client client;
            client.id = QStringLiteral("c1");
            client.surname = *surname;
            client.givenName = QStringLiteral("Pat");
            metadata.clients = QList<Client>{client};
        }
        // The default folder is "<number> - Matter", for example "2025-00020 - Matter". A second
        // call with the same number therefore writes to the same folder, which is how a test
        // changes a saved surname.
        return MatterFixtureWriter(root).write(folderName.isEmpty() ? number + QStringLiteral(" - Matter") : folderName,
                                               metadata);
    }

    // Waits for the index to finish, so the next line of a test can already query it.
    void buildIndex() { await(search->buildIndex()); }

    QString root;
    NotificationHub hub;
    // A fixed time keeps the dates in recent matters the same on every run.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)};
    std::unique_ptr<ConfigurationService> configuration;
    std::unique_ptr<MatterSearchStore> store;
    std::unique_ptr<DesktopSearchIndexer> idleIndexer;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<RecentMattersService> recent;
    std::unique_ptr<MatterEntityResolver> resolver;
};
