#include "EstateFixtures.h"
#include "TestEnvironment.h"

#include "estatelib/DataCachePaths.h"
#include "estatelib/IntestacyDataPack.h"
#include "foundation/files/AppPaths.h"

#include <gtest/gtest.h>

using namespace estate;
using namespace Qt::StringLiterals;

namespace {

QByteArray cpiFile(const char *version, const char *extraEntry = "")
{
    return QByteArray(R"({)") + version + R"("referenceBase": {"quarter": "2011-12", "value": "100"},
        "entries": [{"quarter": "2005-Q4", "value": "80", "publishedOn": "2006-01-25"},
                    {"quarter": "2024-Q1", "value": "120", "publishedOn": "2024-04-24", "convertedFromBase": null},
                    {"quarter": "2024-Q1b", "value": "121", "publishedOn": "2024-04-24"})"
        + extraEntry + R"(],
        "substitutions": []})";
}

QByteArray rbaFile(const char *version)
{
    return QByteArray(R"({)") + version + R"("entries": [
        {"year": 2024, "cashRatePctBeforeJan1": "4.35", "rbaPublicationDate": "2023-11-07", "interestRatePct": "6.35"},
        {"year": 2024, "cashRatePctBeforeJan1": "9", "rbaPublicationDate": "2023-11-07", "interestRatePct": "9"}]})";
}

class ReferenceDataTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        AppPaths::setAppSupportDirectoryOverride(path(u"support"_s));
    }
    void TearDown() override
    {
        AppPaths::setAppSupportDirectoryOverride({});
        TempFolderTest::TearDown();
    }
    DataBundle bundle() const { return DataBundle{path(u"bundle"_s)}; }
    void ship(const QByteArray &cpi, const QByteArray &rba) const
    {
        writeFile(u"bundle/nsw.cpi-quarterly.json"_s, cpi);
        writeFile(u"bundle/nsw.rba-cash-rate.json"_s, rba);
    }
    void cache(const QString &file, const QByteArray &contents) const
    {
        writeFile(QDir(path()).relativeFilePath(file), contents);
    }
};

TEST_F(ReferenceDataTest, ShippedOrCachedByDataVersion)
{
    ship(cpiFile(R"("dataVersion": 5, )"), rbaFile(R"("dataVersion": 5, )"));
    EXPECT_EQ(CPIIndexStore::load(bundle())->dataVersion, 5); // no cache yet

    const struct
    {
        const char *name;
        QByteArray cached;
        qint64 expectedVersion;
    } cases[] = {
        {"equal version replaces",
         cpiFile(R"("dataVersion": 5, )", R"(, {"quarter": "x", "value": "1", "publishedOn": "2030-01-01"})"), 5},
        {"higher version replaces", cpiFile(R"("dataVersion": 6, )"), 6},
        {"lower version does not", cpiFile(R"("dataVersion": 4, )"), 5},
        {"no version counts as 0", cpiFile(""), 5},
        {"not JSON is passed over", "{", 5},
        {"a value without a number is passed over",
         cpiFile(R"("dataVersion": 9, )", R"(, {"quarter": "x", "value": "abc", "publishedOn": "2030-01-01"})"), 5},
    };
    for (const auto &testCase : cases) {
        cache(DataCachePaths::cpiFile(), testCase.cached);
        const auto store = CPIIndexStore::load(bundle());
        ASSERT_TRUE(store.has_value()) << testCase.name;
        EXPECT_EQ(store->dataVersion, testCase.expectedVersion) << testCase.name;
    }
    // The equal-version cache really was the one read.
    cache(DataCachePaths::cpiFile(), cases[0].cached);
    EXPECT_EQ(CPIIndexStore::load(bundle())->entries.size(), 4);

    cache(DataCachePaths::rbaFile(), rbaFile(""));
    EXPECT_EQ(LegacyInterestRateProvider::load(bundle())->dataVersion, 5);
}

TEST_F(ReferenceDataTest, DecodingRulesAndMissingFiles)
{
    const struct
    {
        QByteArray file;
        const char *inDescription;
    } faults[] = {
        {R"({"referenceBase": {"quarter": "q", "value": 100}, "entries": [], "substitutions": []})", "value"},
        {R"({"referenceBase": {"quarter": "q", "value": "abc"}, "entries": [], "substitutions": []})",
         "Invalid decimal string: 'abc'"},
        {R"({"referenceBase": {"quarter": "q", "value": "1"}, "entries": [{"quarter": "q", "value": "1", "publishedOn": ""}],
             "substitutions": []})",
         "Expected ISO-8601 full-date, got ''"},
    };
    for (const auto &fault : faults) {
        ship(fault.file, rbaFile(""));
        const auto store = CPIIndexStore::loadShipped(bundle());
        ASSERT_FALSE(store.has_value()) << fault.inDescription;
        EXPECT_EQ(store.error().kind, ReferenceDataError::Kind::decodingFailed);
        EXPECT_TRUE(store.error().description.contains(QLatin1StringView(fault.inDescription)))
            << qPrintable(store.error().description);
    }

    ship(cpiFile(""), R"({"entries": [{"year": "2024", "cashRatePctBeforeJan1": "1", "rbaPublicationDate": "2023-01-01",
                                       "interestRatePct": "1"}]})");
    EXPECT_FALSE(LegacyInterestRateProvider::loadShipped(bundle()).has_value());

    // A missing shipped file is a clear error; the price index is read first.
    QFile::remove(path(u"bundle/nsw.cpi-quarterly.json"_s));
    const auto pack = IntestacyDataPack::loadDefault(bundle());
    ASSERT_FALSE(pack.has_value());
    EXPECT_EQ(pack.error().kind, ReferenceDataError::Kind::fileNotFound);
    EXPECT_EQ(pack.error().file, u"nsw.cpi-quarterly"_s);
    // So is the embedded data when it cannot be read.
    EXPECT_FALSE(IntestacyDataPack::loadShipped(DataBundle{path(u"nowhere"_s)}).has_value());
}

TEST_F(ReferenceDataTest, LookupsAndTheLegacy)
{
    ship(cpiFile(R"("dataVersion": 1, )"), rbaFile(R"("dataVersion": 1, )"));
    const auto pack = IntestacyDataPack::loadShipped(bundle());
    ASSERT_TRUE(pack.has_value());

    // The figure published on 24 April 2024 (the first of the two in the file) applies from the next
    // Sydney day; a death on the publication day itself takes the figure before it.
    const QDateTime publicationDayEvening = utc(2024, 4, 24, 9); // 7 pm in Sydney
    EXPECT_EQ(pack->cpiStore.latestEntry(publicationDayEvening)->quarter, u"2005-Q4"_s);
    EXPECT_EQ(pack->cpiStore.latestEntry(utc(2024, 4, 24, 14))->quarter, u"2024-Q1"_s); // midnight in Sydney
    const auto tooEarly =
        pack->cpiStore.latestEntry(utc(2006, 1, 25, 12)); // 11 pm in Sydney on the first publication day
    ASSERT_FALSE(tooEarly.has_value());
    EXPECT_EQ(
        tooEarly.error(),
        (CPIIndexStore::LookupError{CPIIndexStore::LookupError::Kind::noPublicationBefore, utc(2006, 1, 25, 12), {}}));

    const auto legacy = pack->legacyCalculator.legacy(utc(2024, 5, 1));
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->amount, money("525000.00"));
    EXPECT_EQ(legacy->scheduleSnapshot.cpiBaseQuarter, u"Dec 2005 (=80, ABS series rebased to 2011-12=100)"_s);
    EXPECT_EQ(pack->legacyCalculator.legacy(publicationDayEvening)->amount, money("350000.00"));

    EXPECT_EQ(pack->interestProvider.entry(2024)->interestRatePct, decimal("6.35")); // the first of two
    EXPECT_EQ(pack->interestProvider.entry(2025).error().noEntryForYear, 2025);

    CPIIndexStore substituted = pack->cpiStore;
    substituted.substitutions = {{u"First"_s, utc(2024, 5, 1)}, {u"Second"_s, utc(2024, 6, 1)}};
    const auto refused = substituted.latestEntry(utc(2024, 7, 1));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().directionText, u"Second"_s);
    EXPECT_EQ(substituted.latestEntry(utc(2024, 5, 1)).error().directionText, u"First"_s);
    EXPECT_FALSE(
        StatutoryLegacyCalculator({substituted, IntestacyDataPack::baseLegacyAmount()}).legacy(utc(2024, 7, 1)));

    // 350000 x 80.2 / 80 and a product ending in half a cent.
    CPIIndexStore store = pack->cpiStore;
    store.entries = {{u"2005-Q4"_s, Decimal(80), utc(2006, 1, 25), std::nullopt},
                     {u"2024-Q2"_s, decimal("80.2"), utc(2024, 7, 31), std::nullopt}};
    EXPECT_EQ(StatutoryLegacyCalculator({store, IntestacyDataPack::baseLegacyAmount()}).legacy(utc(2024, 9, 1))->amount,
              money("350875.00"));
    store.entries[1].value = Decimal(90); // 0.2 x 90/80 = 0.225, half a cent: up
    EXPECT_EQ(StatutoryLegacyCalculator({store, Money(decimal("0.2"))}).legacy(utc(2024, 9, 1))->amount, money("0.23"));
    store.entries[0].value = Decimal(0);
    EXPECT_FALSE(StatutoryLegacyCalculator({store, IntestacyDataPack::baseLegacyAmount()}).legacy(utc(2024, 9, 1)));
}

} // namespace
