/*
 * Runs the place search and weather clients against a local HTTP host and checks both directions
 * of the exchange. A test sets the host's reply, makes a call, waits for it with await() and
 * compares the parsed answer, then looks at the path and query the host recorded. One table of
 * broken replies is shared by both clients. The weather code mapping is tested without the host,
 * through static functions.
 */
#include "Await.h"
#include "FakeJsonHost.h"

#include "address/OpenMeteoWeatherProvider.h"
#include "address/PhotonCompletionProvider.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// GeoJSON puts longitude before latitude, so the reader must swap them. The first feature has a
// house number, a district and a city; the second is a street with a name but no number, district
// or postcode.
const char *const kOakStreet = R"({"type":"FeatureCollection","features":[
  {"type":"Feature","geometry":{"type":"Point","coordinates":[151.0312,-33.9021]},
   "properties":{"type":"house","housenumber":"14","street":"Oak Street","district":"Bass Hill",
                 "city":"Sydney","state":"New South Wales","postcode":"2197","country":"Australia",
                 "countrycode":"AU"}},
  {"type":"Feature","geometry":{"type":"Point","coordinates":[144.96,-37.81]},
   "properties":{"type":"street","name":"Oak Avenue","city":"Melbourne","state":"Victoria","country":"Australia"}}]})";

const char *const kSunnyDay = R"({"current_units":{"temperature_2m":"°C"},
  "current":{"time":"2026-12-14T10:00","temperature_2m":21.5,"weather_code":2,"is_day":1}})";

// The failures every client must report rather than read: a server error, an answer that is not
// JSON, and a host that answers later than the client waits.
struct FailureCase
{
    const char *name;
    std::string body;
    int status;
    // How long the host sleeps before it replies.
    std::chrono::milliseconds pause;
};

// The last row replies with status 200 but after 1500ms, five times the 300ms transfer time-out
// that the failure tests set.
const FailureCase kFailures[] = {
    {"server error", "{}", 500, 0ms},
    {"not JSON", "<html>busy</html>", 200, 0ms},
    {"time-out", "{}", 200, 1500ms},
};

} // namespace

TEST(PhotonCompletionProviderTest, AsksForAustralianHousesAndStreetsAndReadsEachFeaturesParts)
{
    FakeJsonHost host;
    host.answer(kOakStreet);
    PhotonCompletionProvider provider({.baseUrl = host.base(), .unitTestHost = true});
    // The & and + in the query must be percent-encoded by the client: a bare & would end the
    // parameter early and a bare + could be read as a space.
    const AddressCompletionAnswer answer = await(provider.complete(u"14 Oak & Co + more"_s));

    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 2);
    EXPECT_EQ(answer->at(0).title, u"14 Oak Street"_s);
    // The district "Bass Hill" is used as the locality although the feature also names the city
    // "Sydney".
    EXPECT_EQ(answer->at(0).subtitle, u"Bass Hill, New South Wales 2197, Australia"_s);
    // Without a house number and street property, the feature's name becomes the title.
    EXPECT_EQ(answer->at(1).title, u"Oak Avenue"_s);

    const AddressResolveAnswer places = await(provider.resolve(answer->at(0)));
    ASSERT_TRUE(places.has_value());
    ASSERT_EQ(places->size(), 1);
    const ResolvedPlace &place = places->first();
    EXPECT_EQ(place.subThoroughfare, u"14"_s);
    EXPECT_EQ(place.thoroughfare, u"Oak Street"_s);
    EXPECT_EQ(place.locality, u"Bass Hill"_s);
    EXPECT_EQ(place.administrativeArea, u"New South Wales"_s);
    EXPECT_EQ(place.postalCode, u"2197"_s);
    // Latitude comes first here, the reverse of the order in the reply.
    EXPECT_EQ(place.coordinate, (GeoCoordinate{-33.9021, 151.0312}));
    // Resolving asks the host nothing more.
    const auto seen = host.seen();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].path, u"/api"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"14 Oak & Co + more"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"lat"_s), u"-25.2744"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"lon"_s), u"133.7751"_s);
    // The layer key occurs twice in the query, so the values are read as a list; a single lookup
    // would return just one.
    EXPECT_EQ(seen[0].query.allQueryItemValues(u"layer"_s), (QStringList{u"house"_s, u"street"_s}));
    // The box is west, south, east, north around the lat and lon above, 25 degrees to each side
    // and 20 up and down: 133.7751 - 25 = 108.7751 and -25.2744 - 20 = -45.2744.
    EXPECT_EQ(seen[0].query.queryItemValue(u"bbox"_s), u"108.7751,-45.2744,158.7751,-5.2744"_s);
}

TEST(PhotonCompletionProviderTest, NoFeatureIsPlaceNotFoundAndBrokenAnswersAreServerFailures)
{
    FakeJsonHost host;
    // The short time-out keeps the test quick and makes the 1500ms pause in the table long enough
    // to trip it.
    PhotonCompletionProvider provider({.baseUrl = host.base(), .unitTestHost = true, .transferTimeoutMs = 300});
    host.answer(R"({"type":"FeatureCollection","features":[]})");
    const AddressCompletionAnswer empty = await(provider.complete(u"zzz"_s));
    // A well-formed reply with no features is an error, not an empty list, and its code differs
    // from the one for broken replies.
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().code, AddressCompletionError::kPlaceNotFound);

    for (const FailureCase &c : kFailures) {
        host.answer(c.body, c.status, c.pause);
        const AddressCompletionAnswer answer = await(provider.complete(u"14 Oak"_s));
        ASSERT_FALSE(answer.has_value()) << c.name;
        EXPECT_EQ(answer.error().code, AddressCompletionError::kServerFailure) << c.name;
        EXPECT_FALSE(answer.error().description.isEmpty()) << c.name;
    }
}

TEST(OpenMeteoWeatherProviderTest, AsksForTheCurrentConditionsAndReadsThem)
{
    FakeJsonHost host;
    host.answer(kSunnyDay);
    OpenMeteoWeatherProvider provider({.baseUrl = host.base(), .unitTestHost = true});
    const WeatherAnswer answer = await(provider.current({-33.8688, 151.2093}));

    ASSERT_TRUE(answer.has_value());
    // Code 2 with is_day 1 gives the text and the sun symbol, and the "°C" in current_units gives
    // the unit.
    EXPECT_EQ(*answer, (CurrentWeather{21.5, CurrentWeather::Unit::celsius, u"Partly Cloudy"_s, u"cloud.sun.fill"_s}));
    const auto seen = host.seen();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].path, u"/v1/forecast"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"latitude"_s), u"-33.8688"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"longitude"_s), u"151.2093"_s);
    // Decoded before comparing, so the check holds whether or not the client encodes the commas.
    EXPECT_EQ(seen[0].query.queryItemValue(u"current"_s, QUrl::FullyDecoded), u"temperature_2m,weather_code,is_day"_s);
}

TEST(OpenMeteoWeatherProviderTest, BrokenAnswersAreFailures)
{
    FakeJsonHost host;
    OpenMeteoWeatherProvider provider({.baseUrl = host.base(), .unitTestHost = true, .transferTimeoutMs = 300});
    // One provider goes through the whole table, so a failure must not stop it from making the
    // next request.
    for (const FailureCase &c : kFailures) {
        host.answer(c.body, c.status, c.pause);
        const WeatherAnswer answer = await(provider.current({-33.8688, 151.2093}));
        ASSERT_FALSE(answer.has_value()) << c.name;
        EXPECT_FALSE(answer.error().description.isEmpty()) << c.name;
    }
}

TEST(OpenMeteoWeatherProviderTest, WeatherCodesReadAsConditionsWithDayAndNightSymbols)
{
    struct Case
    {
        int code;
        bool isDay;
        std::optional<std::pair<QString, QString>> expected;
    };
    // Code 0 keeps its text and changes its symbol between day and night. Code 42 is unknown and
    // gives no condition at all.
    const Case cases[] = {
        {0, true, std::pair(u"Clear"_s, u"sun.max.fill"_s)},
        {0, false, std::pair(u"Clear"_s, u"moon.stars.fill"_s)},
        {3, true, std::pair(u"Cloudy"_s, u"cloud.fill"_s)},
        {45, true, std::pair(u"Fog"_s, u"cloud.fog.fill"_s)},
        {53, true, std::pair(u"Drizzle"_s, u"cloud.drizzle.fill"_s)},
        {63, false, std::pair(u"Rain"_s, u"cloud.rain.fill"_s)},
        {75, true, std::pair(u"Snow"_s, u"cloud.snow.fill"_s)},
        {81, true, std::pair(u"Showers"_s, u"cloud.rain.fill"_s)},
        {99, true, std::pair(u"Thunderstorms"_s, u"cloud.bolt.rain.fill"_s)},
        {42, true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenMeteoWeatherProvider::condition(c.code, c.isDay), c.expected) << c.code;

    // Feeds the parser a status and body directly. The unit follows the "°F" in the reply, and an
    // unknown code costs only the condition text: the answer as a whole still succeeds.
    const WeatherAnswer fahrenheit = OpenMeteoWeatherProvider::parseAnswer(
        200, R"({"current_units":{"temperature_2m":"°F"},"current":{"temperature_2m":71.6,"weather_code":42}})");
    ASSERT_TRUE(fahrenheit.has_value());
    EXPECT_EQ(fahrenheit->unit, CurrentWeather::Unit::fahrenheit);
    EXPECT_FALSE(fahrenheit->conditionText.has_value());
}
