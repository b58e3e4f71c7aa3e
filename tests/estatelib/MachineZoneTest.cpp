#include "EstateFixtures.h"
#include "FakeClock.h"

#include "estatelib/FeeScheduleRegistry.h"
#include "estatelib/IntestacyEngine.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace estate;
using namespace Qt::StringLiterals;

namespace {

// Sets the process's zone for the life of the guard.
class MachineZone
{
public:
    explicit MachineZone(const char *zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

// Days, anniversaries and schedules are Sydney's whatever zone the machine is set to.
TEST(MachineZoneTest, SameAnswersInEveryMachineZone)
{
    FakeClock clock;
    ProgressiveSchedule schedule;
    schedule.effectiveFrom = utc(2025, 7, 1);
    const FeeScheduleRegistry registry{{schedule}, {}};
    Survivors survivors = estateOf("600000");
    survivors.spouses = {spouse(1)};
    survivors.issue = {child(10)};

    std::optional<QByteArray> first;
    for (const char *zone : {"UTC", "Australia/Sydney", "Australia/Perth"}) {
        SCOPED_TRACE(zone);
        const MachineZone machine(zone);
        const DistributionResult result =
            IntestacyEngine(clock).distribute(survivors, dataPack(), utc(2025, 9, 1)); // interest due
        ASSERT_EQ(result.kind, DistributionResult::Kind::computed);
        const QByteArray answer = result.toJsonText()
            + QByteArray::number(registry.professionalSchedule(Jurisdiction::nsw, utc(2025, 6, 30, 13, 59)).has_value())
            + QByteArray::number(registry.professionalSchedule(Jurisdiction::nsw, utc(2025, 6, 30, 14)).has_value())
            + dataPack().cpiStore.latestEntry(utc(2024, 1, 31, 12))->quarter.toLatin1()  // 11 pm on publication day
            + dataPack().cpiStore.latestEntry(utc(2024, 1, 31, 13))->quarter.toLatin1(); // midnight after it
        if (!first)
            first = answer;
        EXPECT_EQ(answer, *first);
    }
    EXPECT_TRUE(first->endsWith("012005-Q42023-Q4")) << first->right(20).constData();
}

} // namespace
