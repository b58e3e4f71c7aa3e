#include "FakeAddressCompletionProvider.h"
#include "FakeClock.h"
#include "LogCapture.h"

#include "address/AddressAutocompleteService.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class AddressAutocompleteServiceTest : public ::testing::Test
{
protected:
    void type(const QString &text)
    {
        m_service.setSearchText(text);
        m_clock.advance(AddressAutocompleteService::kDebounce);
    }
    void settle() { QTest::qWait(0); }

    FakeClock m_clock;
    FakeAddressCompletionProvider m_provider;
    AddressAutocompleteService m_service{m_provider, m_clock};
};

const QList<AddressCompletion> kOak = {FakeAddressCompletionProvider::completion(u"14 Oak Street"_s)};
const QList<AddressCompletion> kElm = {FakeAddressCompletionProvider::completion(u"2 Elm Road"_s)};

} // namespace

TEST_F(AddressAutocompleteServiceTest, ThreeCharactersAsTypedStartAQuery)
{
    type(u"12"_s);
    EXPECT_TRUE(m_provider.queries.isEmpty());
    EXPECT_FALSE(m_service.isSearching());

    type(u"12 "_s);
    EXPECT_EQ(m_provider.queries, QStringList{u"12 "_s});
    EXPECT_TRUE(m_service.isSearching());

    // Three user-perceived characters, however many code units they take.
    type(u"e\u0301e\u0301"_s);
    EXPECT_EQ(m_provider.queries.size(), 1);
    type(u"🇦🇺🇦🇺🇦🇺"_s);
    EXPECT_EQ(m_provider.queries.size(), 2);
}

TEST_F(AddressAutocompleteServiceTest, OnlyASettledChangeIsAskedAndARepeatIsDropped)
{
    m_service.setSearchText(u"14 O"_s);
    m_clock.advance(299ms);
    m_service.setSearchText(u"14 Oa"_s);
    m_clock.advance(299ms);
    EXPECT_TRUE(m_provider.queries.isEmpty());
    m_clock.advance(1ms);
    EXPECT_EQ(m_provider.queries, QStringList{u"14 Oa"_s});

    // A letter typed and deleted within the pause gives the same text again: no new query.
    m_service.setSearchText(u"14 Oak"_s);
    m_clock.advance(100ms);
    type(u"14 Oa"_s);
    EXPECT_EQ(m_provider.queries.size(), 1);
}

TEST_F(AddressAutocompleteServiceTest, PlaceNotFoundIsSilentAndOtherFailuresAreKept)
{
    type(u"14 Oak"_s);
    m_provider.answer(0, kOak);
    settle();
    ASSERT_EQ(m_service.suggestions(), kOak);

    const LogCapture log;
    type(u"14 Oakz"_s);
    m_provider.answer(1, tl::unexpected(AddressCompletionError{AddressCompletionError::kPlaceNotFound, u"none"_s}));
    settle();
    EXPECT_FALSE(m_service.isSearching());
    EXPECT_FALSE(m_service.error().has_value());
    EXPECT_EQ(m_service.suggestions(), kOak);
    EXPECT_TRUE(log.lines().isEmpty());

    type(u"14 Oakzz"_s);
    const AddressCompletionError failure{AddressCompletionError::kServerFailure, u"The host is down"_s};
    m_provider.answer(2, tl::unexpected(failure));
    settle();
    EXPECT_FALSE(m_service.isSearching());
    EXPECT_EQ(m_service.error(), failure);
    EXPECT_EQ(m_service.suggestions(), kOak);
    EXPECT_EQ(log.count(u"WARNING"_s, u"Address autocomplete error: The host is down"_s), 1);
}

TEST_F(AddressAutocompleteServiceTest, OnlyTheLatestQuerysAnswerIsApplied)
{
    // Answers arriving out of order: the earlier query's late answer is dropped.
    type(u"14 Oak"_s);
    type(u"2 Elm"_s);
    m_provider.answer(1, kElm);
    m_provider.answer(0, kOak);
    settle();
    EXPECT_EQ(m_service.suggestions(), kElm);
    EXPECT_FALSE(m_service.isSearching());

    // The text deleted below three characters: a running query's answer no longer counts.
    type(u"14 Oak St"_s);
    type(u"14"_s);
    EXPECT_TRUE(m_service.suggestions().isEmpty());
    m_provider.answer(2, kOak);
    settle();
    EXPECT_TRUE(m_service.suggestions().isEmpty());
    EXPECT_FALSE(m_service.isSearching());
}

TEST(AddressAutocompleteParseTest, StatesAreAbbreviatedOnlyWhenRecognisedExactly)
{
    const std::pair<QString, QString> cases[] = {
        {u"Victoria"_s, u"VIC"_s},
        {u"vic"_s, u"VIC"_s},
        {u"victoria"_s, u"victoria"_s},
        {u"Victoria "_s, u"Victoria "_s},
        {u"New South Wales"_s, u"NSW"_s},
        {u"act"_s, u"ACT"_s},
        {u"Australian Capital Territory"_s, u"ACT"_s},
        {u""_s, u""_s},
        {u"Auckland"_s, u"Auckland"_s},
    };
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(AddressAutocompleteService::normalizeState(given), expected) << given.toStdString();
}

TEST(AddressAutocompleteParseTest, APlaceBecomesAStructuredAddress)
{
    using City = ResolvedPlace::CityRepresentations;
    struct Case
    {
        const char *name;
        ResolvedPlace place;
        QString title;
        ParsedAddress expected;
    };
    const Case cases[] = {
        {"number and street joined with one space",
         {.subThoroughfare = u"5"_s,
          .thoroughfare = u"Main Road"_s,
          .locality = u"Parramatta"_s,
          .administrativeArea = u"New South Wales"_s,
          .postalCode = u"2150"_s,
          .coordinate = GeoCoordinate{-33.81, 151.0}},
         u"5 Main Rd"_s,
         {u"5 Main Road"_s, u"Parramatta"_s, u"NSW"_s, u"2150"_s, u"5 Main Road, Parramatta, NSW 2150"_s, -33.81,
          151.0}},
        {"street name alone; state without postcode ends the line",
         {.thoroughfare = u"Main Road"_s, .locality = u"Parramatta"_s, .administrativeArea = u"NSW"_s},
         u"x"_s,
         {u"Main Road"_s, u"Parramatta"_s, u"NSW"_s, u""_s, u"Main Road, Parramatta, NSW"_s, {}, {}}},
        {"postcode without state ends the line",
         {.thoroughfare = u"Main Road"_s, .postalCode = u"2150"_s},
         u"x"_s,
         {u"Main Road"_s, u""_s, u""_s, u"2150"_s, u"Main Road, 2150"_s, {}, {}}},
        {"suburb and state from the city with context",
         {.thoroughfare = u"Church Street"_s, .cityRepresentations = City{std::nullopt, u"Parramatta, NSW"_s}},
         u"x"_s,
         {u"Church Street"_s, u"Parramatta"_s, u"NSW"_s, u""_s, u"Church Street, Parramatta, NSW"_s, {}, {}}},
        {"a present state is not replaced by the city's",
         {.thoroughfare = u"Church Street"_s,
          .administrativeArea = u"Victoria"_s,
          .cityRepresentations = City{u"Geelong"_s, u"Parramatta, NSW"_s}},
         u"x"_s,
         {u"Church Street"_s, u"Geelong"_s, u"VIC"_s, u""_s, u"Church Street, Geelong, VIC"_s, {}, {}}},
        {"street from the first non-empty line of the full address",
         {.fullAddress = u"\n  Level 3, 1 Smith St \nSydney NSW"_s},
         u"title"_s,
         {u"Level 3, 1 Smith St"_s, u""_s, u""_s, u""_s, u"Level 3, 1 Smith St"_s, {}, {}}},
        {"nothing but the title",
         {.coordinate = GeoCoordinate{-91, 151}},
         u"  14 Oak Street  "_s,
         {u"14 Oak Street"_s, u""_s, u""_s, u""_s, u"14 Oak Street"_s, {}, {}}},
        {"a coordinate past the date line is none",
         {.thoroughfare = u"Oak Street"_s, .coordinate = GeoCoordinate{-33, 181}},
         u"x"_s,
         {u"Oak Street"_s, u""_s, u""_s, u""_s, u"Oak Street"_s, {}, {}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddressAutocompleteService::parse(c.place, c.title), c.expected) << c.name;
}

TEST_F(AddressAutocompleteServiceTest, AFailedResolutionIsLoggedAndKept)
{
    const LogCapture log;
    const AddressCompletion oak = FakeAddressCompletionProvider::completion(u"14 Oak Street"_s);
    auto failed = m_service.parseAddress(oak);
    m_provider.answerResolve(0, tl::unexpected(AddressCompletionError{2, u"lost"_s}));
    ASSERT_TRUE(QTest::qWaitFor([&failed] { return failed.isFinished(); }));
    EXPECT_EQ(failed.result(), std::nullopt);
    EXPECT_EQ(m_service.error(), (AddressCompletionError{2, u"lost"_s}));
    EXPECT_EQ(log.count(u"ERROR"_s, u"Failed to parse address: lost"_s), 1);

    auto nothing = m_service.parseAddress(oak);
    m_provider.answerResolve(1, QList<ResolvedPlace>());
    ASSERT_TRUE(QTest::qWaitFor([&nothing] { return nothing.isFinished(); }));
    EXPECT_EQ(nothing.result(), std::nullopt);
}
