#pragma once

#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/services/AppServices.h"
#include "foundation/events/NotificationHub.h"

#include <memory>

// The application's services over this test's temporary folders, on a fake clock.
class ShellFixture : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        AppServices::Setup setup;
        setup.applicationSupport = path(QStringLiteral("Support"));
        setup.userDefaultsFile = path(QStringLiteral("defaults.ini"));
        setup.resources = path(QStringLiteral("Resources"));
        setup.precedentPresets = path(QStringLiteral("Presets/precedent-presets.json"));
        setup.notificationState = path(QStringLiteral("Support/notifications/state.json"));
        setup.arguments = {QStringLiteral("vellox")};
        setup.unitTestHost = true;
        setup.openUrl = [](const QUrl &) { return false; };
        services = std::make_unique<AppServices>(setup, clock, hub);
    }
    void TearDown() override
    {
        services.reset();
        TempFolderTest::TearDown();
    }

    FakeClock clock;
    NotificationHub hub;
    std::unique_ptr<AppServices> services;
};
