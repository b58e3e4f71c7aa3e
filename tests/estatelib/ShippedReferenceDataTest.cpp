#include "EstateFixtures.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "estatelib/DataCachePaths.h"
#include "estatelib/FeeScheduleRegistry.h"
#include "estatelib/IntestacyDataPack.h"
#include "estatelib/ProbateCostCalculator.h"
#include "estatelib/RefusalReason.h"
#include "foundation/json/JsonObjectReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace estate;
using namespace Qt::StringLiterals;

// The reference data compiled into the library, checked against the published figures it was
// typed from (resources/PROVENANCE.md says where each comes from).
namespace {

QDateTime sydney(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Australia/Sydney"));
}

class ShippedReferenceDataTest : public TempFolderTest
{
protected:
    void cache(const QString &file, const QByteArray &contents) const
    {
        writeFile(QDir(path()).relativeFilePath(file), contents);
    }
    static QByteArray readShipped(const QString &name)
    {
        QFile file(*dataPackageBundle().resourcePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ShippedReferenceDataTest, EveryShippedFileLoads)
{
    const auto pack = IntestacyDataPack::loadShipped();
    ASSERT_TRUE(pack.has_value()) << qPrintable(pack.error().description);
    EXPECT_EQ(pack->cpiStore.dataVersion, 1);
    EXPECT_EQ(pack->interestProvider.dataVersion, 1);
    EXPECT_EQ(pack->cpiStore.referenceBase.quarter, u"2011-12"_s);
    EXPECT_TRUE(pack->cpiStore.substitutions.isEmpty());

    const auto registry = FeeScheduleRegistry::bundled(dataPackageBundle());
    ASSERT_TRUE(registry.has_value()) << qPrintable(registry.error().description);
    EXPECT_EQ(registry->professionalSchedules.at(0).id, u"nsw.professional.2025"_s);
    EXPECT_EQ(registry->filingSchedules.at(0).id, u"nsw.filing.2025"_s);
    EXPECT_TRUE(registry->filingSchedules.at(0).gstExempt);
}

TEST_F(ShippedReferenceDataTest, CashRateAndLegacyInterestByYear)
{
    const auto rates = LegacyInterestRateProvider::loadShipped(dataPackageBundle());
    ASSERT_TRUE(rates.has_value());

    const struct
    {
        qint64 year;
        const char *cashRate;
        QDateTime published;
        const char *interestRate;
    } years[] = {
        {2011, "4.75", utc(2010, 11, 2), "6.75"}, {2013, "3.00", utc(2012, 12, 4), "5.00"},
        {2019, "1.50", utc(2016, 8, 2), "3.50"},  {2021, "0.10", utc(2020, 11, 3), "2.10"},
        {2023, "3.10", utc(2022, 12, 6), "5.10"}, {2025, "4.35", utc(2023, 11, 7), "6.35"},
        {2026, "3.60", utc(2025, 8, 12), "5.60"},
    };
    for (const auto &expected : years) {
        const auto entry = rates->entry(expected.year);
        ASSERT_TRUE(entry.has_value()) << expected.year;
        EXPECT_EQ(entry->cashRatePctBeforeJan1, decimal(expected.cashRate)) << expected.year;
        EXPECT_EQ(entry->rbaPublicationDate, expected.published) << expected.year;
        EXPECT_EQ(entry->interestRatePct, decimal(expected.interestRate)) << expected.year;
    }
    // Each year's rate is two points above the cash rate, and every year from the first to the last
    // is present exactly once.
    qint64 year = rates->entries.first().year;
    for (const RBACashRateEntry &entry : rates->entries) {
        EXPECT_EQ(entry.year, year++);
        EXPECT_EQ(entry.interestRatePct, *entry.cashRatePctBeforeJan1.add(Decimal(2))) << entry.year;
    }
    // Years the data does not reach are refused, not guessed.
    EXPECT_EQ(rates->entry(2010).error().noEntryForYear, 2010);
    EXPECT_EQ(rates->entry(2027).error().noEntryForYear, 2027);
}

// The WARNING of a price index that cannot index the statutory legacy.
const QString kNoBaseFigureWarning =
    u"The price index (data version 1) has no December quarter 2005 figure (2005-Q4): every statutory legacy of a "
    u"spouse who shares with issue will be refused until the estate-law reference data is refreshed or the figure "
    u"is added"_s;

TEST_F(ShippedReferenceDataTest, PriceIndexBoundariesAndTheMissingBaseFigure)
{
    LogCapture log;
    const auto pack = IntestacyDataPack::loadShipped();
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(log.count(u"WARNING"_s, kNoBaseFigureWarning), 1);
    const CPIIndexStore &store = pack->cpiStore;

    // Each quarter applies from the Sydney day after its release; before the first release no
    // shipped figure applies.
    const struct
    {
        const char *quarter;
        const char *value;
        QDateTime published;
        QDateTime firstDay;
    } quarters[] = {
        {"2024-Q4", "139.4", utc(2025, 1, 29), sydney(2025, 1, 30)},
        {"2025-Q1", "140.7", utc(2025, 4, 30), sydney(2025, 5, 1)},
        {"2025-Q2", "141.7", utc(2025, 7, 30), sydney(2025, 7, 31)},
        {"2025-Q3", "143.6", utc(2025, 10, 29), sydney(2025, 10, 30)},
    };
    const char *previous = nullptr;
    for (const auto &expected : quarters) {
        const auto applied = store.latestEntry(expected.firstDay);
        ASSERT_TRUE(applied.has_value()) << expected.quarter;
        EXPECT_EQ(applied->quarter, QLatin1StringView(expected.quarter));
        EXPECT_EQ(applied->value, decimal(expected.value)) << expected.quarter;
        EXPECT_EQ(applied->publishedOn, expected.published) << expected.quarter;
        const auto before = store.latestEntry(expected.firstDay.addSecs(-1));
        if (previous)
            EXPECT_EQ(before->quarter, QLatin1StringView(previous));
        else
            EXPECT_EQ(before.error(),
                      (CPIIndexStore::LookupError{
                          CPIIndexStore::LookupError::Kind::noPublicationBefore, expected.firstDay.addSecs(-1), {}}));
        previous = expected.quarter;
    }
    const QDateTime firstDay = quarters[0].firstDay;
    const QDateTime lastSecondBefore = firstDay.addSecs(-1);

    // Without the December 2005 quarter on the same reference base the legacy cannot be indexed:
    // every date is refused rather than computed from a wrong base.
    for (const QDateTime &death : {lastSecondBefore, firstDay, sydney(2026, 12, 1)})
        EXPECT_EQ(pack->legacyCalculator.legacy(death).error(), StatutoryLegacyCalculator::Error::cpiUnavailable)
            << qPrintable(death.toString(Qt::ISODate));
    // The refusal that follows tells the user what is missing and what to do.
    EXPECT_EQ(refusalReasonText(RefusalReason::statutoryLegacyDataUnavailable),
              u"The statutory legacy can't be worked out for this date of death: the price index needs its December "
              u"2005 figure and a figure published before the death, and the cash-rate table the interest year. "
              u"Refresh the estate-law reference data, or add the missing figures, and calculate again."_s);
}

// A downloaded copy of a higher version replaces the shipped one. This one adds to the shipped
// quarters the December 2005 figure (83.8) that the published legacy amounts below imply, and so
// reproduces the legacy for each period as published.
TEST_F(ShippedReferenceDataTest, DownloadedCopiesReplaceTheShippedOnesByVersion)
{
    QJsonObject index = JsonObjectReader::parse(readShipped(u"nsw.cpi-quarterly"_s)).value().toObject();
    QJsonArray entries = index.value("entries"_L1).toArray();
    entries.prepend(
        QJsonObject{{"quarter"_L1, "2005-Q4"_L1}, {"value"_L1, "83.8"_L1}, {"publishedOn"_L1, "2006-01-25"_L1}});
    index.insert("entries"_L1, entries);
    index.insert("dataVersion"_L1, 2);
    cache(DataCachePaths::cpiFile(), QJsonDocument(index).toJson());
    cache(DataCachePaths::rbaFile(), R"({"dataVersion": 0, "entries": []})");

    LogCapture log;
    const auto pack = IntestacyDataPack::loadDefault();
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->cpiStore.dataVersion, 2);
    // An index with the base figure loads without the warning.
    EXPECT_FALSE(log.lines().join(u'\n').contains(u"no December quarter 2005 figure"_s));
    // The older cash-rate copy is passed over for the shipped table.
    EXPECT_EQ(pack->interestProvider.dataVersion, 1);
    EXPECT_EQ(pack->interestProvider.entry(2026)->interestRatePct, decimal("5.60"));

    const struct
    {
        QDateTime death;
        const char *legacy;
        const char *quarter;
    } periods[] = {
        {sydney(2025, 1, 30), "582219.57", "2024-Q4"},
        {sydney(2025, 4, 30, 23, 59), "582219.57", "2024-Q4"}, // the release day itself
        {sydney(2025, 5, 1), "587649.16", "2025-Q1"},
        {sydney(2025, 7, 31), "591825.78", "2025-Q2"},
        {sydney(2025, 10, 30), "599761.34", "2025-Q3"},
    };
    for (const auto &period : periods) {
        const auto legacy = pack->legacyCalculator.legacy(period.death);
        ASSERT_TRUE(legacy.has_value()) << qPrintable(period.death.toString(Qt::ISODate));
        EXPECT_EQ(legacy->amount, money(period.legacy)) << qPrintable(period.death.toString(Qt::ISODate));
        EXPECT_EQ(legacy->scheduleSnapshot.cpiQuarter, QLatin1StringView(period.quarter));
    }
    EXPECT_EQ(pack->legacyCalculator.legacy(sydney(2025, 5, 1))->scheduleSnapshot.cpiBaseQuarter,
              u"Dec 2005 (=83.8, ABS series rebased to 2011-12=100)"_s);

    // A copy of the same version as the shipped one replaces it too; an unreadable one does not.
    index.insert("dataVersion"_L1, 1);
    cache(DataCachePaths::cpiFile(), QJsonDocument(index).toJson());
    EXPECT_EQ(CPIIndexStore::load(dataPackageBundle())->entries.size(), 5);
    cache(DataCachePaths::cpiFile(), "not JSON");
    EXPECT_EQ(CPIIndexStore::load(dataPackageBundle()), CPIIndexStore::loadShipped(dataPackageBundle()));
}

TEST_F(ShippedReferenceDataTest, FeeSchedulesInForceAndTheirBrackets)
{
    const auto registry = FeeScheduleRegistry::bundled(dataPackageBundle());
    ASSERT_TRUE(registry.has_value());

    // The filing fees take effect at midnight Sydney time on 1 July 2025.
    const QDateTime lastMinute = sydney(2025, 6, 30, 23, 59);
    EXPECT_EQ(registry->filingSchedule(Jurisdiction::nsw, lastMinute).error().noScheduleAvailable, lastMinute);
    ASSERT_TRUE(registry->filingSchedule(Jurisdiction::nsw, sydney(2025, 7, 1)).has_value());
    EXPECT_TRUE(registry->professionalSchedule(Jurisdiction::nsw, sydney(2016, 1, 1)).has_value());
    EXPECT_FALSE(registry->professionalSchedule(Jurisdiction::nsw, sydney(2015, 6, 30, 23, 59)).has_value());

    const ProgressiveSchedule professional = *registry->professionalSchedule(Jurisdiction::nsw, sydney(2025, 8, 1));
    const SteppedSchedule filing = *registry->filingSchedule(Jurisdiction::nsw, sydney(2025, 8, 1));
    const struct
    {
        const char *value;
        const char *professionalFee;
        const char *filingFee;
    } cases[] = {
        {"0", "560.00", "0"},
        {"30000", "959.90", "0"},           // 560 + 13.33 x 30, the top of the first bracket
        {"30000.01", "960.00", "0"},        // the next bracket starts at its base fee
        {"99999.99", "1373.00", "0"},       // 960 + 5.90 x 69.99999, rounded
        {"100000", "1373.00", "921"},       // a filing bracket includes its lower bound
        {"150000", "1668.00", "921"},       // 960 + 5.90 x 120
        {"500000", "3234.50", "1918"},      // 1,670 + 4.47 x 350
        {"1000000", "5469.50", "2555"},     // 1,670 + 4.47 x 850
        {"4999999.99", "11000.00", "4258"}, // a filing bracket excludes its upper bound
        {"5000000", "11000.00", "7099"},    // 8,800 + 1.10 x 2,000
        {"10000000", "15500.00", "7099"},
        {"25000000", "15500.00", "7099"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(BracketEvaluator::progressiveFee(decimal(testCase.value), professional),
                  decimal(testCase.professionalFee))
            << testCase.value;
        EXPECT_EQ(BracketEvaluator::steppedFee(decimal(testCase.value), filing), decimal(testCase.filingFee))
            << testCase.value;
    }

    const EstateInput input{money("500000"), std::nullopt, true, sydney(2025, 8, 1), Jurisdiction::nsw};
    const Quote quote = QuoteBuilder::build(input, professional, filing, sydney(2025, 8, 1));
    EXPECT_EQ(quote.professionalFee, money("3234.50"));
    EXPECT_EQ(quote.professionalFeeGST, money("323.45"));
    EXPECT_EQ(quote.filingFee, money("1918"));
    EXPECT_EQ(quote.total, money("5475.95"));
    EXPECT_EQ(quote.citations.filingSchedule.effectiveFrom, utc(2025, 7, 1));
}

} // namespace
