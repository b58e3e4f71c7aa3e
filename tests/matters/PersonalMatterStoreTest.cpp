#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "matters/PersonalMatterStore.h"

#include <QFile>

namespace {

class PersonalMatterStoreTest : public TempFolderTest
{
protected:
    QString file() const { return path(QStringLiteral("AppSupport/personal.json")); }
};

TEST_F(PersonalMatterStoreTest, ReadsTheFileOnceAndOnlyVersionOne)
{
    PersonalMatterStore missing;
    EXPECT_EQ(missing.fileURL(), file());
    EXPECT_TRUE(awaitResult(missing.allStates()).isEmpty());
    // Put in place later: not read before the next start.
    writeFile(
        QStringLiteral("AppSupport/personal.json"),
        R"({"version":1,"matters":{"2025-00001":{"list":"today","position":2,"lastModifiedAt":"2025-03-04T05:06:07Z"}}})");
    EXPECT_TRUE(awaitResult(missing.allStates()).isEmpty());

    PersonalMatterStore store;
    const auto states = awaitResult(store.allStates());
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.value(QStringLiteral("2025-00001")).list, MatterList::today);
    EXPECT_EQ(states.value(QStringLiteral("2025-00001")).position, 2);
}

TEST_F(PersonalMatterStoreTest, UnreadableOrOtherVersionStartsFreshAndKeepsTheFile)
{
    LogCapture log;
    const QByteArray v2 = R"({"version":2,"matters":{}})";
    writeFile(QStringLiteral("AppSupport/personal.json"), v2);
    PersonalMatterStore other;
    EXPECT_TRUE(awaitResult(other.allStates()).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"),
                             QStringLiteral("PersonalMatterStore: schema v2 on disk, v1 expected. Resetting.")));
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/personal.json")), v2);

    for (const QByteArray &bad : {QByteArray(R"({"version":1})"), QByteArray(), QByteArray("not json")}) {
        writeFile(QStringLiteral("AppSupport/personal.json"), bad);
        PersonalMatterStore store;
        EXPECT_TRUE(awaitResult(store.allStates()).isEmpty());
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("PersonalMatterStore: failed to decode (")).size(), 3);
}

} // namespace
