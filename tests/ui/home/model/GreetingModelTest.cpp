#include "FakeClock.h"
#include "ScopedTimeZone.h"

#include "address/WeatherSource.h"
#include "ui/home/model/GreetingModel.h"

#include <gtest/gtest.h>

namespace {

using Slot = GreetingModel::TimeSlot;

class FixedWeather final : public WeatherSource
{
public:
    std::optional<int> currentTemp() const override { return temperature; }
    std::optional<QString> conditionText() const override { return condition; }
    std::optional<QString> symbolName() const override { return QStringLiteral("cloud.rain"); }
    void refreshIfNeeded() override { ++refreshes; }

    std::optional<int> temperature;
    std::optional<QString> condition;
    int refreshes = 0;
};

class GreetingModelTest : public ::testing::Test
{
protected:
    GreetingModel &greetAt(const QDateTime &localTime)
    {
        clock.setWallClock(localTime);
        model = std::make_unique<GreetingModel>(
            GreetingModel::Services{.clock = clock, .displayName = [this] { return name; }, .weather = &weather});
        model->shown();
        return *model;
    }

    ScopedTimeZone zone{"UTC"}; // the machine's, in which the hours and days are taken
    FakeClock clock;
    QString name = QStringLiteral("Sam");
    FixedWeather weather;
    std::unique_ptr<GreetingModel> model;
};

TEST_F(GreetingModelTest, TheSlotFollowsTheHour)
{
    const struct
    {
        QTime time;
        const char *phrase;
    } cases[] = {{QTime(4, 59), "Burning the midnight oil"},
                 {QTime(5, 0), "Early start"},
                 {QTime(12, 0), "Good afternoon"},
                 {QTime(17, 0), "Good evening"},
                 {QTime(20, 0), "Working late"}};
    for (const auto &c : cases)
        EXPECT_EQ(greetAt(QDateTime(QDate(2026, 3, 3), c.time, Qt::UTC)).headline(),
                  QLatin1String(c.phrase) + QStringLiteral(", Sam."))
            << c.phrase;
}

TEST_F(GreetingModelTest, HolidaysGreetFromTheirOwnPools)
{
    GreetingModel &christmas = greetAt(QDateTime(QDate(2026, 12, 25), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(christmas.headline(), QStringLiteral("Merry Christmas, Sam."));
    EXPECT_TRUE(GreetingModel::specialDay(QDate(2026, 12, 25))->pool.contains(christmas.subMessage()));

    GreetingModel &eve = greetAt(QDateTime(QDate(2026, 12, 24), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(eve.headline(), QStringLiteral("Good morning, Sam."));
    EXPECT_TRUE(GreetingModel::specialDay(QDate(2026, 12, 24))->pool.contains(eve.subMessage()));

    EXPECT_EQ(GreetingModel::easterSunday(2027), QDate(2027, 3, 28));
    EXPECT_EQ(GreetingModel::specialDay(QDate(2027, 3, 26))->pool.constFirst(),
              QStringLiteral("Good Friday — a day of reflection."));
    EXPECT_EQ(GreetingModel::specialDay(QDate(2027, 3, 29))->pool.constFirst(),
              QStringLiteral("Easter Monday — one more day off."));
    EXPECT_FALSE(GreetingModel::specialDay(QDate(2027, 3, 30)));
}

TEST_F(GreetingModelTest, TheSeededMessageOfASlotAndThoseAfterIt)
{
    GreetingModel &tuesday = greetAt(QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(tuesday.subMessage(), QStringLiteral("Keep the pace."));
    tuesday.update();
    EXPECT_EQ(tuesday.subMessage(), QStringLiteral("Progress, one document at a time."));
    tuesday.update();
    EXPECT_EQ(tuesday.subMessage(), QStringLiteral("Building on yesterday's work."));

    // After a relaunch the slot opens with its seeded message again.
    EXPECT_EQ(greetAt(QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC)).subMessage(),
              QStringLiteral("Keep the pace."));
    EXPECT_EQ(greetAt(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)).subMessage(),
              QStringLiteral("Hump day — downhill from here."));
}

TEST_F(GreetingModelTest, FourPicksFromAPoolOfFourTakeEachOnce)
{
    const QStringList pool = GreetingModel::slotPool(Slot::morning);
    ASSERT_EQ(pool.size(), 4);
    QStringList recent;
    QStringList picks;
    for (int i = 0; i < 4; ++i) {
        quint64 state = 6202; // the same seed each time, as within one slot of one day
        picks.append(GreetingModel::choose(pool, state, recent));
    }
    picks.sort();
    QStringList sorted = pool;
    sorted.sort();
    EXPECT_EQ(picks, sorted);
    EXPECT_EQ(recent.size(), 3);
}

TEST_F(GreetingModelTest, WithoutANameTheTaglineStandsWithTheWeather)
{
    name.clear();
    weather.temperature = 21;
    weather.condition = QStringLiteral("RaIn");
    GreetingModel &greeting = greetAt(QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(greeting.headline(), QStringLiteral("Documents without the grind."));
    EXPECT_TRUE(greeting.subMessage().isEmpty());
    EXPECT_EQ(greeting.weatherText(), QStringLiteral("It's 21° and raining"));
    EXPECT_EQ(weather.refreshes, 1);
    EXPECT_EQ(GreetingModel::weatherPhrase(QStringLiteral("Partly Cloudy")), QStringLiteral("partly cloudy"));

    weather.condition.reset();
    EXPECT_FALSE(greeting.weatherText());
}

TEST_F(GreetingModelTest, TheTickFollowsTheSlotAndTheName)
{
    GreetingModel &greeting = greetAt(QDateTime(QDate(2026, 3, 3), QTime(11, 58), Qt::UTC));
    EXPECT_EQ(greeting.headline(), QStringLiteral("Good morning, Sam."));
    clock.advance(GreetingModel::kTick);
    EXPECT_EQ(greeting.headline(), QStringLiteral("Good afternoon, Sam."));
    name = QStringLiteral("Alex");
    clock.advance(GreetingModel::kTick);
    EXPECT_EQ(greeting.headline(), QStringLiteral("Good afternoon, Alex."));
    greeting.hidden();
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
