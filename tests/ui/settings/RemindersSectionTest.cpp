#include "SettingsFixture.h"

#include "ui/design/StatusBadge.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/RemindersSection.h"
#include "ui/settings/model/RemindersSectionModel.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Status = NotificationAuthorizationStatus;

class RemindersSectionTest : public SettingsFixture
{
protected:
    RemindersSection &showSection()
    {
        SettingsView &shown = showView();
        auto *section = shown.currentPane()->findChild<RemindersSection *>();
        EXPECT_TRUE(section);
        return *section;
    }
    static bool refreshed(RemindersSection &section)
    {
        int times = 0;
        QObject::connect(&section.model(), &RemindersSectionModel::refreshed, &section, [&times] { ++times; });
        section.model().refresh();
        return QTest::qWaitFor([&times] { return times > 0; }, 10000);
    }
};

TEST_F(RemindersSectionTest, ThePermissionDecidesWhatIsExplainedAndOffered)
{
    RemindersSection &section = showSection();
    const auto *permission = section.findChild<StatusBadge *>(QStringLiteral("prefs.reminders.permission"));
    auto *open = section.findChild<QPushButton *>();
    const auto *muted = section.findChild<QWidget *>(QStringLiteral("prefs.reminders.muted"));
    const auto *scheduled = section.findChild<QWidget *>(QStringLiteral("prefs.reminders.scheduled"));
    ASSERT_TRUE(permission && open && muted && scheduled);
    EXPECT_EQ(permission->text(), QStringLiteral("Not requested"));
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(scheduled->isVisible());
    EXPECT_FALSE(muted->isVisible());

    center.setAuthorizationStatus(Status::denied);
    ASSERT_TRUE(notificationState->setMuted(true, QStringLiteral("2026-001")));
    ASSERT_TRUE(refreshed(section));
    EXPECT_EQ(permission->text(), QStringLiteral("Denied"));
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(muted->isVisible());
    EXPECT_EQ(muted->findChildren<QLabel *>().last()->text(), QStringLiteral("1 muted"));
    controls.entry(QLatin1String(RemindersSection::kOpenSettingsId))->invoke();
    EXPECT_EQ(openedNotificationSettings, 1);

    center.setAuthorizationStatus(Status::authorized);
    ASSERT_TRUE(refreshed(section));
    EXPECT_EQ(permission->text(), QStringLiteral("Authorized"));
    EXPECT_FALSE(open->isVisible());
}

TEST_F(RemindersSectionTest, TheSwitchIdFlipsTheSettingAndSavesIt)
{
    showSection();
    ASSERT_TRUE(config->matterRemindersEnabled());
    controls.entry(QStringLiteral("prefs.reminders.toggle_enabled"))->invoke();
    EXPECT_FALSE(config->matterRemindersEnabled());
    EXPECT_EQ(model->feedback().message(), std::nullopt);
}

} // namespace
