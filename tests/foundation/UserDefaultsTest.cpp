#include "TestEnvironment.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

using UserDefaultsTest = TempFolderTest;

TEST_F(UserDefaultsTest, TypedValuesSurviveAReopen)
{
    const QDateTime accepted(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
    {
        UserDefaults &d = defaults();
        d.setBool(UserDefaultKeys::hasAcceptedTerms.key(), true);
        d.setDateTime(UserDefaultKeys::termsAcceptedDate.key(), accepted);
        d.setString(UserDefaultKeys::termsAcceptedVersion.key(), QStringLiteral("2026-01"));
        d.setInteger(UserDefaultKeys::matterNumbersByYearKey(2025), 17);
        d.setData(QStringLiteral("recentMatters"), QByteArray("[{\"a\":1}]"));
        d.setString(QStringLiteral("Preferences.requestedSection"), QStringLiteral("Notion"));
        d.sync();
    }
    UserDefaults reopened(path(QStringLiteral("defaults.ini")));
    EXPECT_EQ(reopened.boolValue(QStringLiteral("hasAcceptedTerms")), true);
    EXPECT_EQ(reopened.dateTimeValue(QStringLiteral("termsAcceptedDate")), accepted);
    EXPECT_EQ(reopened.stringValue(QStringLiteral("termsAcceptedVersion")), QStringLiteral("2026-01"));
    EXPECT_EQ(reopened.integerValue(QStringLiteral("matterNumbersByYear_2025")), 17);
    EXPECT_EQ(reopened.dataValue(QStringLiteral("recentMatters")), QByteArray("[{\"a\":1}]"));
    EXPECT_EQ(reopened.stringValue(QStringLiteral("Preferences.requestedSection")), QStringLiteral("Notion"));
    EXPECT_TRUE(reopened.allKeys().contains(QStringLiteral("Preferences.requestedSection")));
}

TEST_F(UserDefaultsTest, AbsentOrMistypedValuesReadAsNone)
{
    UserDefaults &d = defaults();
    EXPECT_FALSE(d.boolValue(QStringLiteral("hasCompletedOnboarding")));
    d.setString(QStringLiteral("flag"), QStringLiteral("maybe"));
    EXPECT_FALSE(d.boolValue(QStringLiteral("flag")));
    EXPECT_FALSE(d.integerValue(QStringLiteral("flag")));
    EXPECT_FALSE(d.dateTimeValue(QStringLiteral("flag")));
    d.setBool(QStringLiteral("flag"), false);
    EXPECT_EQ(d.boolValue(QStringLiteral("flag")), false);

    EXPECT_TRUE(d.contains(QStringLiteral("flag")));
    d.remove(QStringLiteral("flag"));
    EXPECT_FALSE(d.contains(QStringLiteral("flag")));
}

TEST(UserDefaultsSharedTest, TheUsersStoreIsNamedForTheApplication)
{
    UserDefaults user;
    EXPECT_TRUE(user.fileName().endsWith(QStringLiteral("/brenquist/VelloxDevoz.conf"))) << qPrintable(user.fileName());
}
