#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterLockManager.h"
#include "matters/ProcessIdentity.h"
#include "ui/settings/model/PreferenceSection.h"
#include "ui/settings/model/SettingsWindowModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsWindowModelTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("support")),
                                                        ConfigurationService::Environment{.unitTestHost = false});
    }
    std::unique_ptr<SettingsWindowModel> window()
    {
        return std::make_unique<SettingsWindowModel>(SettingsWindowModel::Services{
            .configuration = *config, .defaults = defaults(), .hub = hub, .clock = clock, .locks = locks});
    }

    FakeClock clock;
    NotificationHub hub;
    MatterLockManager locks{
        std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("office-1"), 1), clock, hub};
    std::unique_ptr<ConfigurationService> config;
};

TEST_F(SettingsWindowModelTest, TheSectionsAreTheSidebarsRowsInOrder)
{
    QStringList titles, ids;
    for (PreferenceSection section : PreferenceSections::all()) {
        titles << PreferenceSections::title(section);
        ids << PreferenceSections::controlId(section);
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("General"), QStringLiteral("Matters"), QStringLiteral("Paths"),
                           QStringLiteral("Notion"), QStringLiteral("Updates"), QStringLiteral("Diagnostics"),
                           QStringLiteral("Firm Setup"), QStringLiteral("Legal")}));
    EXPECT_EQ(ids.at(6), QStringLiteral("prefs.section.firm setup"));
}

TEST_F(SettingsWindowModelTest, ARequestedSectionIsTakenOnlyWhenItIsATitle)
{
    const QString key = UserDefaultKeys::requestedSettingsSection.key();
    struct Case
    {
        const char *stored;
        PreferenceSection selected;
        bool keyRemains;
    };
    const Case cases[] = {
        {"Firm Setup", PreferenceSection::firmSetup, false},
        {"firm setup", PreferenceSection::general, true},
        {"Paths", PreferenceSection::paths, false},
        {"Notion ", PreferenceSection::general, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        defaults().setString(key, QString::fromUtf8(c.stored));
        auto model = window();
        model->takeRequestedSection();
        EXPECT_EQ(model->selectedSection(), c.selected);
        EXPECT_EQ(defaults().contains(key), c.keyRemains);
        defaults().remove(key);
    }

    // Read afresh on every show: a window already open switches.
    auto model = window();
    model->takeRequestedSection();
    EXPECT_EQ(model->selectedSection(), PreferenceSection::general);
    defaults().setString(key, QStringLiteral("Diagnostics"));
    model->takeRequestedSection();
    EXPECT_EQ(model->selectedSection(), PreferenceSection::diagnostics);
}

TEST_F(SettingsWindowModelTest, TheHubsNotificationsSelectTheirSectionWithoutTheKey)
{
    auto model = window();
    defaults().setString(UserDefaultKeys::requestedSettingsSection.key(), QStringLiteral("Legal"));
    hub.postShowNotionPreferences();
    EXPECT_EQ(model->selectedSection(), PreferenceSection::notion);
    hub.postShowDiagnosticsPreferences();
    EXPECT_EQ(model->selectedSection(), PreferenceSection::diagnostics);
    EXPECT_TRUE(defaults().contains(UserDefaultKeys::requestedSettingsSection.key()));
}

} // namespace
