#include "TestEnvironment.h"

#include "app/SandboxContainerMigration.h"

#include <QFileInfo>

namespace {

using Outcome = SandboxContainerMigration::Outcome;

class SandboxContainerMigrationTest : public TempFolderTest
{
protected:
    QString support() const { return path(QStringLiteral("Data/VelloxDevoz")); }
    QString marker() const { return support() + QStringLiteral("/.sandbox-migrated.json"); }
};

TEST_F(SandboxContainerMigrationTest, FirstLaunchRecordsThatThereIsNoContainerAndLaterLaunchesStopAtTheMarker)
{
    EXPECT_EQ(SandboxContainerMigration::runIfNeeded({QStringLiteral("vellox")}, support()), Outcome::NoContainer);
    EXPECT_EQ(readFile(QStringLiteral("Data/VelloxDevoz/.sandbox-migrated.json")),
              QByteArray(R"({"migrated":false,"reason":"no-container"})"));
    // Nothing else is made: no lock left behind, nothing copied.
    EXPECT_EQ(QDir(support()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".sandbox-migrated.json")});

    writeFile(QStringLiteral("Data/VelloxDevoz/.sandbox-migrated.json"), QByteArray("{\"migrated\":true}"));
    EXPECT_EQ(SandboxContainerMigration::runIfNeeded({QStringLiteral("vellox")}, support()), Outcome::AlreadyMigrated);
    EXPECT_EQ(readFile(QStringLiteral("Data/VelloxDevoz/.sandbox-migrated.json")), QByteArray("{\"migrated\":true}"));
}

TEST_F(SandboxContainerMigrationTest, TestServerLaunchReadsAndWritesNothing)
{
    EXPECT_EQ(
        SandboxContainerMigration::runIfNeeded({QStringLiteral("vellox"), QStringLiteral("--test-server")}, support()),
        Outcome::SkippedForTestServer);
    EXPECT_FALSE(QFileInfo::exists(support()));
}

} // namespace
