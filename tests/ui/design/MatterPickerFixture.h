#pragma once

#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/RecentMattersService.h"

#include <QDir>

#include <memory>

// A matter index and recent-matters lists filled by hand, with a fake clock.
class MatterPickerFixture : public TempFolderTest
{
protected:
    class SilentIndexer final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    };

    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        recents = std::make_unique<RecentMattersService>(defaults(), hub, clock);
    }

    void TearDown() override
    {
        recents.reset();
        search.reset();
        config.reset();
        TempFolderTest::TearDown();
    }

    // Indexes `count` matters "2025-0001" ... numbered from `first`, of type `type`.
    void index(int count, const QString &type = QStringLiteral("Conveyancing"), int first = 1,
               const QString &clients = QStringLiteral("Ann Smith"))
    {
        for (int i = first; i < first + count; ++i) {
            MatterSearchResult result;
            result.id = QUuid::createUuid();
            result.matterNumber = QStringLiteral("2025-%1").arg(i, 4, 10, QLatin1Char('0'));
            result.folderURL = path(QStringLiteral("Matters/") + result.matterNumber);
            result.matterTitle = QStringLiteral("Matter ") + result.matterNumber;
            result.matterType = type;
            result.clientNames = clients;
            search->upsert(result);
        }
    }

    // A recent matter whose folder exists.
    RecentMatter recent(const QString &number, const QString &type = QStringLiteral("Wills"))
    {
        RecentMatter matter;
        matter.id = QUuid::createUuid();
        matter.folderPath = path(QStringLiteral("Matters/") + number);
        QDir().mkpath(matter.folderPath);
        matter.matterNumber = number;
        matter.matterType = type;
        matter.clientName = QStringLiteral("Client ") + number;
        matter.lastOpenedDate = clock.now();
        return matter;
    }

    // `pinned` pinned and `unpinned` other recent matters.
    void remember(int pinned, int unpinned)
    {
        QList<RecentMatter> pins, recent;
        for (int i = 0; i < pinned; ++i)
            pins.append(this->recent(QStringLiteral("P-%1").arg(i)));
        for (int i = 0; i < unpinned; ++i)
            recent.append(this->recent(QStringLiteral("R-%1").arg(i)));
        recents->setPinnedMatters(pins);
        recents->setRecentMatters(recent);
    }

    FakeClock clock;
    NotificationHub hub;
    SilentIndexer indexer;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<RecentMattersService> recents;
};
