/*
 * Checks how address text becomes a coordinate: when the geocoder is asked, which answers are
 * accepted and which are remembered. The fixture's geocoder replies at once with whatever the test
 * put in its answer field and lists the addresses it received, so the size of that list shows
 * whether a result came from memory. Refused, failed and empty answers are checked through the
 * captured log as well.
 */
#include "Await.h"
#include "LogCapture.h"

#include "address/GeocodingService.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A geocoder answering every search with the answer the test set, recording what it was asked.
class FakeGeocoder final : public Geocoder
{
public:
    QFuture<GeocoderAnswer> search(const QString &address) override
    {
        asked.append(address);
        return QtFuture::makeReadyFuture(answer);
    }

    GeocoderAnswer answer = QList<GeocodedPlace>{};
    QStringList asked;
};

GeocodedPlace place(double latitude, double longitude, const QString &fullAddress)
{
    GeocodedPlace p;
    p.coordinate = {latitude, longitude};
    // An empty text leaves the full address unset, which sends the service to the separate parts
    // instead.
    if (!fullAddress.isEmpty())
        p.fullAddress = fullAddress;
    return p;
}

class GeocodingServiceTest : public ::testing::Test
{
protected:
    std::optional<GeoCoordinate> geocode(const QString &address) { return await(m_service.geocode(address)); }

    FakeGeocoder m_geocoder;
    GeocodingService m_service{m_geocoder};
};

const GeoCoordinate kSydney{-33.8688, 151.2093};

} // namespace

TEST_F(GeocodingServiceTest, BlankInputIsAnsweredAtOnceWithoutAskingOrLogging)
{
    LogCapture log;
    // Only white space, so nothing is left after trimming and the geocoder is not bothered.
    EXPECT_EQ(geocode(u" \n\t  \r\n"_s), std::nullopt);
    EXPECT_TRUE(m_geocoder.asked.isEmpty());
    EXPECT_FALSE(log.contains(u"Geocoding"_s));
}

TEST_F(GeocodingServiceTest, AcceptedAnswersAreRememberedUnderTheNormalisedAddress)
{
    m_geocoder.answer = QList{place(kSydney.latitude, kSydney.longitude, u"1 George Street, Sydney NSW 2000"_s)};
    EXPECT_EQ(geocode(u"  1 George St\nSydney  NSW 2000 "_s), kSydney);
    EXPECT_EQ(m_geocoder.asked, QStringList{u"1 George St\nSydney  NSW 2000"_s}); // the trimmed text, not the key

    // The geocoder now finds nothing, so the coordinate expected next can only come from memory.
    m_geocoder.answer = QList<GeocodedPlace>{};
    // Differs from the first input in case, spacing and line breaks. The key lowers the case and
    // turns runs of white space into one space, so both share an entry.
    EXPECT_EQ(geocode(u"1 GEORGE  st sydney nsw\t2000"_s), kSydney);
    EXPECT_EQ(m_geocoder.asked.size(), 1);
    EXPECT_EQ(GeocodingService::cacheKey(u"1 GEORGE  st\nsydney"_s), u"1 george st sydney"_s);
}

TEST_F(GeocodingServiceTest, TheLastStatePostcodePairOfTheInputMustAppearInTheResult)
{
    struct Case
    {
        QString input;
        QString result;
        bool accepted;
    };
    // Only the postcode has to appear: the second result names no state and passes. With two pairs
    // in the input the last decides, so ACT 2600 is required and Bega NSW 2550 is refused. The
    // final two inputs hold no pair, as 1234 follows no state and 20001 has five digits, so their
    // results go unchecked.
    const Case cases[] = {
        {u"1 George St, Sydney NSW 2000"_s, u"George Street, Sydney, New South Wales, 2000, Australia"_s, true},
        {u"1 George St, Sydney nsw, 2000"_s, u"George Street, Sydney 2000"_s, true},
        {u"1 George St, Sydney NSW 2000"_s, u"George Street, Parramatta NSW 2150"_s, false},
        {u"Lot 2, Bega NSW 2550 care of Canberra ACT 2600"_s, u"Canberra ACT 2600"_s, true},
        {u"Lot 2, Bega NSW 2550 care of Canberra ACT 2600"_s, u"Bega NSW 2550"_s, false},
        {u"Unit 1234 George St Sydney"_s, u"Somewhere else entirely"_s, true},
        {u"1 George St NSW 20001"_s, u"Somewhere else entirely"_s, true},
    };
    for (const Case &c : cases) {
        // A new service per case, since some inputs occur twice: the first row's accepted answer
        // would otherwise be remembered and returned for the third, which must be refused.
        GeocodingService service(m_geocoder);
        m_geocoder.answer = QList{place(kSydney.latitude, kSydney.longitude, c.result)};
        const auto found = await(service.geocode(c.input));
        EXPECT_EQ(found.has_value(), c.accepted) << c.input.toStdString() << " / " << c.result.toStdString();
    }
}

TEST_F(GeocodingServiceTest, WithoutAFullAddressThePartsAreChecked)
{
    // No full address is set, so the text to search for 2000 is put together from the locality and
    // postcode.
    GeocodedPlace parts = place(kSydney.latitude, kSydney.longitude, QString());
    parts.locality = u"Sydney"_s;
    parts.postalCode = u"2000"_s;
    m_geocoder.answer = QList{parts};
    EXPECT_EQ(geocode(u"Sydney NSW 2000"_s), kSydney);
    EXPECT_EQ(GeocodingService::resultText(parts), u"Sydney 2000"_s);
}

TEST_F(GeocodingServiceTest, ARefusedAnswerIsLoggedAndAskedAgainNextTime)
{
    LogCapture log;
    m_geocoder.answer = QList{place(-33.81, 151.0, u"Church Street, Parramatta NSW 2150, Australia"_s)};
    EXPECT_EQ(geocode(u"1 George St NSW 2000"_s), std::nullopt);
    // The ellipsis is added to both quoted texts even when they are short enough to be shown
    // whole.
    EXPECT_EQ(log.count(u"WARNING"_s,
                        u"Geocoding: postcode mismatch for 1 George St NSW 2000… — input postcode 2000 "
                        u"not found in result \"Church Street, Parramatta NSW 2150, Australia…\"; "
                        u"skipping place writeback"_s),
              1);
    EXPECT_EQ(geocode(u"1 George St NSW 2000"_s), std::nullopt);
    // A second request shows that the refusal was not stored.
    EXPECT_EQ(m_geocoder.asked.size(), 2);
}

TEST_F(GeocodingServiceTest, FailuresAndEmptyAnswersGiveNothingAndAreNotRemembered)
{
    LogCapture log;
    // The same address is used for all three outcomes, so a remembered one would show as a missing
    // request in the final count.
    m_geocoder.answer = tl::unexpected(GeocoderError{GeocoderError::Kind::failed, u"Status code: 503"_s});
    EXPECT_EQ(geocode(u"10 Main St"_s), std::nullopt);
    EXPECT_EQ(log.count(u"WARNING"_s, u"Geocoding failed for 10 Main St…: Status code: 503"_s), 1);

    m_geocoder.answer = tl::unexpected(GeocoderError{GeocoderError::Kind::requestUnavailable, u"bad"_s});
    EXPECT_EQ(geocode(u"10 Main St"_s), std::nullopt);
    // This kind of error has a fixed message; its own text "bad" is not part of it.
    EXPECT_EQ(log.count(u"WARNING"_s, u"Geocoding: MKGeocodingRequest returned nil for 10 Main St…"_s), 1);

    m_geocoder.answer = QList<GeocodedPlace>{};
    EXPECT_EQ(geocode(u"10 Main St"_s), std::nullopt);
    // Finding nothing is logged as INFO, while the two errors above are warnings.
    EXPECT_EQ(log.count(u"INFO"_s, u"Geocoding: no results for 10 Main St…"_s), 1);
    EXPECT_EQ(m_geocoder.asked.size(), 3);
}

TEST(GeocodingTextTest, LongTextsAreShortenedByWholeCharacters)
{
    // Forty user-perceived characters, each a letter and a combining accent.
    QString accented;
    for (int i = 0; i < 45; ++i)
        accented += u"e\u0301"_s;
    // The text has 45 characters of two code units. Forty whole characters are 80 units; cutting
    // at 40 units would keep only 20 of them.
    EXPECT_EQ(GeocodingService::leadingCharacters(accented, 40), accented.left(80));
    EXPECT_EQ(GeocodingService::leadingCharacters(u"short"_s, 40), u"short"_s);
    // The state is matched in any case and the last pair wins, so "vic 3000" beats "NSW 2000".
    EXPECT_EQ(GeocodingService::inputPostcode(u"a NSW 2000, b vic 3000"_s), u"3000"_s);
    // The state must be a whole word: NSWX does not count as NSW.
    EXPECT_EQ(GeocodingService::inputPostcode(u"NSWX 2000"_s), std::nullopt);
}
