#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <gtest/gtest.h>

namespace {
QStringList args(std::initializer_list<const char *> list)
{
    QStringList result{QStringLiteral("/usr/bin/vellox")};
    for (const char *a : list)
        result << QString::fromUtf8(a);
    return result;
}
} // namespace

TEST(TestServerLaunchFlagsTest, BooleanFlagsMatchWholeArgumentsAnywhere)
{
    const TestServerLaunchFlags none(args({}));
    EXPECT_FALSE(none.testServerEnabled());
    EXPECT_FALSE(none.allowWrites());
    EXPECT_FALSE(none.noNotion());
    EXPECT_FALSE(none.noNotifications());
    EXPECT_FALSE(none.testMattersRoot());
    EXPECT_FALSE(none.testFinalisedRoot());

    const TestServerLaunchFlags all(
        args({"--no-notifications", "x", "--allow-writes", "--no-notion", "--test-server"}));
    EXPECT_TRUE(all.testServerEnabled());
    EXPECT_TRUE(all.allowWrites());
    EXPECT_TRUE(all.noNotion());
    EXPECT_TRUE(all.noNotifications());

    // Exact and case-sensitive: no prefixes, no "=value" forms, no other case.
    const TestServerLaunchFlags near(args({"--Test-Server", "--test-server=1", "--no-notion-x", "-no-notion"}));
    EXPECT_FALSE(near.testServerEnabled());
    EXPECT_FALSE(near.noNotion());
}

TEST(TestServerLaunchFlagsTest, PathFlagsTakeTheLastUsableValue)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        std::optional<QString> mattersRoot;
    };
    const QList<Case> cases{
        {"later occurrence wins", args({"--test-matters-root", "/tmp/a", "--test-matters-root", "/tmp/b"}),
         QStringLiteral("/tmp/b")},
        {"followed by a flag", args({"--test-matters-root", "--no-notion"}), std::nullopt},
        {"last argument", args({"--test-matters-root"}), std::nullopt},
        {"followed by an empty argument", args({"--test-matters-root", ""}), std::nullopt},
        {"unusable later occurrence keeps the earlier value",
         args({"--test-matters-root", "/tmp/a", "--test-matters-root", "-x"}), QStringLiteral("/tmp/a")},
        {"relative path kept as written", args({"--test-matters-root", "scratch/m"}), QStringLiteral("scratch/m")},
        {"program path is not a value", {QStringLiteral("--test-matters-root")}, std::nullopt},
    };
    for (const Case &c : cases) {
        const TestServerLaunchFlags flags(c.arguments);
        EXPECT_EQ(flags.testMattersRoot(), c.mattersRoot) << c.name;
    }

    const TestServerLaunchFlags both(args({"--test-matters-root", "--no-notion", "--test-finalised-root", "/tmp/f"}));
    EXPECT_FALSE(both.testMattersRoot());
    EXPECT_TRUE(both.noNotion());
    EXPECT_EQ(both.testFinalisedRoot(), QStringLiteral("/tmp/f"));
    EXPECT_FALSE(both.testServerEnabled()); // parsed, but only "--test-server" turns test mode on

    // The Notion base is taken the same way, as written (TestBaseUrl decides whether it is used).
    EXPECT_EQ(TestServerLaunchFlags(args({"--notion-base-url", "http://127.0.0.1:4010/v1"})).notionBaseUrl(),
              QStringLiteral("http://127.0.0.1:4010/v1"));
    EXPECT_FALSE(TestServerLaunchFlags(args({"--notion-base-url", "--no-notion"})).notionBaseUrl());
}

TEST(TestServerLaunchFlagsTest, ProcessFlagsComeFromTheProcessArguments)
{
    // The test runner is started without any of the flags.
    EXPECT_FALSE(TestServerLaunchFlags::fromProcess().testServerEnabled());
}
