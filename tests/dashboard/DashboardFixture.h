#pragma once

#include "FakeClock.h"
#include "MatterFixtureWriter.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "records/PlainDate.h"
#include "records/templates/MatterTemplate.h"

#include <QDateTime>
#include <QList>

#include <memory>

// A matters root in this test's folder, the settings pointing at it, a hub and a fake clock at
// 2025-03-04 16:06:07 in Sydney.
class DashboardFixture : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        configuration = std::make_unique<ConfigurationService>(
            path(QStringLiteral("Support")),
            ConfigurationEnvironment{.launchFlags = TestServerLaunchFlags({}), .unitTestHost = true, .clock = &clock});
        writer = std::make_unique<MatterFixtureWriter>(path(QStringLiteral("Matters")));
        configuration->assignMattersRootPath(writer->root());
    }
    void TearDown() override
    {
        writer.reset();
        configuration.reset();
        TempFolderTest::TearDown();
    }

    PlainDate today() const { return PlainDate::fromDate(clock.now(), PlainDate::sydneyTimeZone()); }
    PlainDate daysFromToday(long days) const { return today().adding(days); }

    FakeClock clock;
    NotificationHub hub;
    std::unique_ptr<ConfigurationService> configuration;
    std::unique_ptr<MatterFixtureWriter> writer;
    QList<MatterTemplate> templates; // the library the services see
};
