#include "Await.h"
#include "FakeClock.h"

#include "address/NominatimGeocoder.h"

#include <QTest>
#include <QUrlQuery>

#include <httplib.h>

#include "StreamedBody.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A geocoding host on 127.0.0.1 answering every "/search" with one status and body, and recording
// the query and User-Agent of each request.
class FakeGeocodingHost
{
public:
    struct Seen
    {
        QUrlQuery query;
        QString userAgent;
    };

    FakeGeocodingHost()
    {
        m_server.Get("/search", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            QUrlQuery query;
            for (const auto &[key, value] : request.params)
                query.addQueryItem(QString::fromStdString(key), QString::fromStdString(value));
            m_seen.append({query, QString::fromStdString(request.get_header_value("User-Agent"))});
            if (m_streamSize) {
                streamFiller(response, *m_streamSize, m_announceLength, m_streamed);
                return;
            }
            response.status = m_status;
            response.set_content(m_body, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeGeocodingHost()
    {
        m_server.stop();
        m_thread.join();
    }

    QUrl base() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port)); }
    void answer(const std::string &body, int status = 200)
    {
        std::lock_guard lock(m_mutex);
        m_body = body;
        m_status = status;
    }
    // Answers with `size` bytes of filler instead, announced in Content-Length or chunked.
    void stream(size_t size, bool announceLength)
    {
        std::lock_guard lock(m_mutex);
        m_streamSize = size;
        m_announceLength = announceLength;
    }
    qint64 bytesStreamed() const { return m_streamed->load(); }
    QList<Seen> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::string m_body = "[]";
    int m_status = 200;
    QList<Seen> m_seen;
    std::optional<size_t> m_streamSize;
    bool m_announceLength = false;
    std::shared_ptr<std::atomic<qint64>> m_streamed = std::make_shared<std::atomic<qint64>>(0);
};

const char *const kSydneyAnswer = R"([{"place_id":1,"lat":"-33.8688","lon":"151.2093",
    "display_name":"1, George Street, Sydney, Council of the City of Sydney, New South Wales, 2000, Australia",
    "address":{"house_number":"1","road":"George Street","suburb":"Sydney","state":"New South Wales",
               "postcode":"2000","country":"Australia"}}])";

class NominatimGeocoderTest : public ::testing::Test
{
protected:
    NominatimGeocoder::Options options() const
    {
        NominatimGeocoder::Options o;
        o.baseUrl = m_host.base();
        o.unitTestHost = true;
        return o;
    }

    FakeGeocodingHost m_host;
    FakeClock m_clock;
};

} // namespace

TEST_F(NominatimGeocoderTest, AsksForAustralianJsonPlacesWithItsOwnUserAgentAndReadsTheAnswer)
{
    m_host.answer(kSydneyAnswer);
    NominatimGeocoder geocoder(m_clock, options());
    const GeocoderAnswer answer = await(geocoder.search(u"1 George St & Co, Sydney NSW 2000 + more"_s));

    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 1);
    const GeocodedPlace &place = answer->first();
    EXPECT_EQ(place.coordinate, (GeoCoordinate{-33.8688, 151.2093}));
    EXPECT_TRUE(place.fullAddress->contains(u"2000"_s));
    EXPECT_EQ(place.subThoroughfare, u"1"_s);
    EXPECT_EQ(place.thoroughfare, u"George Street"_s);
    EXPECT_EQ(place.locality, u"Sydney"_s);
    EXPECT_EQ(place.administrativeArea, u"New South Wales"_s);
    EXPECT_EQ(place.postalCode, u"2000"_s);

    const auto seen = m_host.seen();
    ASSERT_EQ(seen.size(), 1);
    // Characters that mean something in a query reach the host as the address's own.
    EXPECT_EQ(seen[0].query.queryItemValue(u"q"_s), u"1 George St & Co, Sydney NSW 2000 + more"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"format"_s), u"jsonv2"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"countrycodes"_s), u"au"_s);
    EXPECT_EQ(seen[0].query.queryItemValue(u"addressdetails"_s), u"1"_s);
    EXPECT_EQ(seen[0].userAgent, QString::fromLatin1(NominatimGeocoder::kDefaultUserAgent));
}

TEST_F(NominatimGeocoderTest, FailedOrEmptyAnswersGiveNoPlace)
{
    NominatimGeocoder geocoder(m_clock, options());
    struct Case
    {
        const char *body;
        int status;
        bool fails;
    };
    const Case cases[] = {
        {"[]", 200, false},
        {R"({"error":"Unable to geocode"})", 200, true},
        {"<html>busy</html>", 200, true},
        {R"([{"lat":"-33.8","lon":"151.2"}])", 503, true},
        {R"([{"lat":"-33.8","lon":"151.2"}])", 429, true},
    };
    for (const Case &c : cases) {
        m_host.answer(c.body, c.status);
        auto future = geocoder.search(u"1 George St Sydney"_s);
        m_clock.advance(NominatimGeocoder::kMinimumInterval);
        const GeocoderAnswer answer = await(future);
        EXPECT_EQ(!answer.has_value(), c.fails) << c.body << " " << c.status;
        if (answer)
            EXPECT_TRUE(answer->isEmpty()) << c.body;
        else
            EXPECT_EQ(answer.error().kind, GeocoderError::Kind::failed);
    }
}

TEST_F(NominatimGeocoderTest, AnUnreachableHostIsAFailureNotACrash)
{
    NominatimGeocoder::Options o = options();
    o.baseUrl = QUrl(u"http://127.0.0.1:1"_s);
    NominatimGeocoder geocoder(m_clock, o);
    const GeocoderAnswer answer = await(geocoder.search(u"1 George St Sydney"_s));
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().description.isEmpty());
}

TEST_F(NominatimGeocoderTest, RequestsStartAtLeastASecondApartOnTheClock)
{
    m_host.answer(kSydneyAnswer);
    NominatimGeocoder geocoder(m_clock, options());
    auto first = geocoder.search(u"1 George St Sydney"_s);
    auto second = geocoder.search(u"2 George St Sydney"_s);
    auto third = geocoder.search(u"3 George St Sydney"_s);
    await(first);
    QTest::qWait(50);
    EXPECT_EQ(m_host.seen().size(), 1);

    m_clock.advance(999ms);
    QTest::qWait(50);
    EXPECT_EQ(m_host.seen().size(), 1);
    m_clock.advance(1ms);
    await(second);
    EXPECT_EQ(m_host.seen().size(), 2);
    EXPECT_FALSE(third.isFinished());
    m_clock.advance(1000ms);
    await(third);
    EXPECT_EQ(m_host.seen().size(), 3);

    // After a quiet spell the next request goes at once.
    m_clock.advance(5000ms);
    await(geocoder.search(u"4 George St Sydney"_s));
    EXPECT_EQ(m_host.seen().size(), 4);
}

TEST_F(NominatimGeocoderTest, AnotherBaseIsHonouredOnlyInATestRun)
{
    NominatimGeocoder::Options outside;
    outside.baseUrl = m_host.base();
    outside.unitTestHost = false;
    outside.launchFlags = TestServerLaunchFlags({u"vellox"_s});
    EXPECT_EQ(NominatimGeocoder(m_clock, outside).baseUrl(), NominatimGeocoder::publicBaseUrl());

    NominatimGeocoder::Options flagged = outside;
    flagged.launchFlags = TestServerLaunchFlags({u"vellox"_s, u"--test-server"_s});
    EXPECT_EQ(NominatimGeocoder(m_clock, flagged).baseUrl(), m_host.base());

    NominatimGeocoder::Options unusable = options();
    unusable.baseUrl = QUrl(u"file:///tmp/geocoder"_s);
    EXPECT_EQ(NominatimGeocoder(m_clock, unusable).baseUrl(), NominatimGeocoder::publicBaseUrl());
}

TEST(NominatimGeocoderSizeTest, AnAnswerPastSixteenMegabytesFailsAndIsCutOff)
{
    FakeClock clock;
    for (const bool announced : {true, false}) {
        FakeGeocodingHost host;
        host.stream(size_t(4 * NominatimGeocoder::kMaxAnswerBytes), announced);
        NominatimGeocoder::Options options;
        options.baseUrl = host.base();
        options.unitTestHost = true;
        NominatimGeocoder geocoder(clock, options);
        const GeocoderAnswer answer = await(geocoder.search(u"1 George St Sydney"_s));
        ASSERT_FALSE(answer.has_value()) << announced;
        EXPECT_EQ(answer.error().description,
                  u"The answer from the geocoding service is larger than 16 MB and was not "
                  u"read."_s);
        // Never read to the end; how far the host got before the abort reached it depends on the
        // socket buffers and the load.
        EXPECT_LT(host.bytesStreamed(), 4 * NominatimGeocoder::kMaxAnswerBytes) << announced;
    }
}

TEST(NominatimAnswerTest, PlacesWithoutAReadableCoordinateAreLeftOut)
{
    const GeocoderAnswer answer = NominatimGeocoder::parseSearchAnswer(200, R"([
        {"display_name":"no coordinate"},
        {"lat":"north","lon":"151.2","display_name":"unreadable latitude"},
        {"lat":"-95.0","lon":"151.2","display_name":"beyond the pole"},
        {"lat":"-33.9","lon":"181","display_name":"beyond the date line"},
        {"lat":"-34.4278","lon":"150.8931","display_name":"Wollongong NSW 2500",
         "address":{"town":"Wollongong","postcode":"2500"}}])");
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 1);
    EXPECT_EQ(answer->first().coordinate, (GeoCoordinate{-34.4278, 150.8931}));
    EXPECT_EQ(answer->first().locality, u"Wollongong"_s);
    EXPECT_EQ(answer->first().thoroughfare, std::nullopt);
}
