#include "FakeClock.h"
#include "LogCapture.h"

#include "address/WeatherService.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Places every city the test lists; others are not found. Answers at once.
class FakeCityGeocoder final : public Geocoder
{
public:
    QFuture<GeocoderAnswer> search(const QString &address) override
    {
        asked.append(address);
        QList<GeocodedPlace> places;
        if (address.startsWith(u"Sydney"_s))
            places.append(GeocodedPlace{.coordinate = {-33.8688, 151.2093}});
        if (address.startsWith(u"Hobart"_s))
            places.append(GeocodedPlace{.coordinate = {-42.88, 147.33}});
        return QtFuture::makeReadyFuture(GeocoderAnswer(places));
    }
    QStringList asked;
};

// Answers each request when the test says.
class FakeWeatherProvider final : public WeatherProvider
{
public:
    QFuture<WeatherAnswer> current(const GeoCoordinate &location) override
    {
        asked.append(location);
        auto promise = std::make_shared<QPromise<WeatherAnswer>>();
        promise->start();
        m_pending.append(promise);
        return promise->future();
    }
    // The request may still be on its way through the main thread's continuations: wait for it.
    void answer(qsizetype index, const WeatherAnswer &answer)
    {
        if (!QTest::qWaitFor([&] { return m_pending.size() > index; })) {
            ADD_FAILURE() << "the weather was never asked for (request " << index << ")";
            return;
        }
        m_pending.at(index)->addResult(answer);
        m_pending.at(index)->finish();
    }
    QList<GeoCoordinate> asked;

private:
    QList<std::shared_ptr<QPromise<WeatherAnswer>>> m_pending;
};

const CurrentWeather kMild{21.5, CurrentWeather::Unit::celsius, u"Partly Cloudy"_s, u"cloud.sun.fill"_s};

class WeatherServiceTest : public ::testing::Test
{
protected:
    // Lets the continuations on the main thread run: each link of a chain is a turn of the loop.
    static void settle()
    {
        for (int turn = 0; turn < 10; ++turn)
            QTest::qWait(1);
    }
    void fetchOnce(const CurrentWeather &weather = kMild)
    {
        const qsizetype request = m_provider.asked.size();
        QFuture<void> refreshed = m_service.refresh();
        m_provider.answer(request, weather);
        ASSERT_TRUE(QTest::qWaitFor([&refreshed] { return refreshed.isFinished(); }));
    }

    SharedFakeClock m_shared;
    FakeClock &m_clock = m_shared.clock;
    FakeCityGeocoder m_geocoder;
    FakeWeatherProvider m_provider;
    QString m_city = u"Sydney, Australia"_s;
    WeatherService m_service{{m_clock, m_geocoder, m_provider, [this] { return m_city; }}};
};

} // namespace

TEST_F(WeatherServiceTest, TwoRefreshesAtOnceMakeOneFetch)
{
    QSignalSpy changed(&m_service, &WeatherSource::changed);
    QFuture<void> first = m_service.refresh();
    QFuture<void> second = m_service.refresh();
    settle();
    m_provider.answer(0, kMild);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }));

    EXPECT_EQ(m_geocoder.asked, QStringList{u"Sydney, Australia"_s});
    EXPECT_EQ(m_provider.asked.size(), 1);
    EXPECT_EQ(m_service.currentTemp(), 22);
    EXPECT_EQ(m_service.conditionText(), u"Partly Cloudy"_s);
    EXPECT_EQ(m_service.symbolName(), u"cloud.sun.fill"_s);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(WeatherServiceTest, AFetchStaysFreshFor1800SecondsOfTheContinuousClock)
{
    fetchOnce();
    m_clock.advance(1799s);
    // The wall clock set back an hour does not keep stale weather.
    m_clock.setWallClock(m_clock.now().addSecs(-3600));
    EXPECT_TRUE(m_service.refresh().isFinished());
    settle();
    EXPECT_EQ(m_provider.asked.size(), 1);

    m_clock.advance(1s);
    m_service.refresh();
    settle();
    EXPECT_EQ(m_provider.asked.size(), 2);
    // The place was remembered.
    EXPECT_EQ(m_geocoder.asked.size(), 1);
}

TEST_F(WeatherServiceTest, ABlankCityClearsTheWeatherWithoutARequest)
{
    fetchOnce();
    m_city = u"  \t "_s;
    m_clock.advance(WeatherService::kCacheTTL);
    m_service.refresh();
    settle();
    EXPECT_EQ(m_service.currentTemp(), std::nullopt);
    EXPECT_EQ(m_service.conditionText(), std::nullopt);
    EXPECT_EQ(m_service.lastFetchDate(), std::nullopt);
    EXPECT_EQ(m_provider.asked.size(), 1);
}

TEST_F(WeatherServiceTest, ACityThatCannotBePlacedIsTriedTwiceTwoSecondsApart)
{
    const LogCapture log;
    m_city = u"Atlantis"_s;
    QFuture<void> refreshed = m_service.refresh();
    settle();
    EXPECT_EQ(m_geocoder.asked.size(), 1);
    m_clock.advance(1999ms);
    settle();
    EXPECT_EQ(m_geocoder.asked.size(), 1);
    m_clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&refreshed] { return refreshed.isFinished(); }));
    EXPECT_EQ(m_geocoder.asked, (QStringList{u"Atlantis"_s, u"Atlantis"_s}));
    EXPECT_TRUE(m_provider.asked.isEmpty());
    EXPECT_EQ(log.count(u"WARNING"_s, u"Weather fetch failed: Could not find location for 'Atlantis'"_s), 1);
    // Nothing was stored, so the next refresh tries again.
    m_service.refresh();
    settle();
    EXPECT_EQ(m_geocoder.asked.size(), 3);
}

TEST_F(WeatherServiceTest, TemperaturesRoundHalvesAwayFromZero)
{
    const std::pair<CurrentWeather, int> cases[] = {
        {{21.5, CurrentWeather::Unit::celsius}, 22},    {{-2.5, CurrentWeather::Unit::celsius}, -3},
        {{-0.5, CurrentWeather::Unit::celsius}, -1},    {{21.4, CurrentWeather::Unit::celsius}, 21},
        {{71.6, CurrentWeather::Unit::fahrenheit}, 22},
    };
    for (const auto &[weather, expected] : cases)
        EXPECT_EQ(WeatherService::roundedCelsius(weather), expected) << weather.temperature;
}

TEST_F(WeatherServiceTest, AFetchRunningWhenTheCityChangesKeepsNothing)
{
    QFuture<void> old = m_service.refresh();
    settle();
    m_city = u"Hobart"_s;
    m_service.forgetLocation();
    m_provider.answer(0, kMild);
    ASSERT_TRUE(QTest::qWaitFor([&old] { return old.isFinished(); }));
    EXPECT_EQ(m_service.currentTemp(), std::nullopt);
    EXPECT_EQ(m_service.lastFetchDate(), std::nullopt);

    // The new city is placed and fetched at once, not 30 minutes later.
    m_service.refresh();
    settle();
    EXPECT_EQ(m_geocoder.asked.last(), u"Hobart"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_provider.asked.size() == 2; }));
    EXPECT_EQ(m_provider.asked.last(), (GeoCoordinate{-42.88, 147.33}));
    m_provider.answer(1, CurrentWeather{9.4, CurrentWeather::Unit::celsius, u"Rain"_s, u"cloud.rain.fill"_s});
    settle();
    EXPECT_EQ(m_service.currentTemp(), 9);
}

TEST_F(WeatherServiceTest, AFailedFetchKeepsTheLastValuesAndIsTriedAgain)
{
    const LogCapture log;
    fetchOnce();
    m_clock.advance(WeatherService::kCacheTTL);
    QFuture<void> failed = m_service.refresh();
    settle();
    m_provider.answer(1, tl::unexpected(WeatherProviderError{u"The weather service answered with status 500"_s}));
    ASSERT_TRUE(QTest::qWaitFor([&failed] { return failed.isFinished(); }));
    EXPECT_EQ(m_service.currentTemp(), 22);
    EXPECT_EQ(log.count(u"WARNING"_s, u"Weather fetch failed: The weather service answered with status 500"_s), 1);
    m_service.refresh();
    settle();
    EXPECT_EQ(m_provider.asked.size(), 3);
}
