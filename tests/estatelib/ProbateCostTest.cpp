#include "EstateFixtures.h"
#include "TestEnvironment.h"

#include "estatelib/FeeScheduleRegistry.h"
#include "estatelib/ProbateCostCalculator.h"
#include "foundation/json/JsonObjectReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace estate;
using namespace Qt::StringLiterals;

namespace {

ProgressiveBracket progressive(const char *lower, std::optional<const char *> upper, const char *base, const char *rate)
{
    return {money(lower), upper ? std::optional(money(*upper)) : std::nullopt, money(base), money(rate)};
}

// Unit 1000, inclusive: 0 to 100,000 at 1,000 plus 10 a unit; then 2,000 plus 5 a unit.
ProgressiveSchedule professionalSchedule(bool inclusive = true)
{
    ProgressiveSchedule schedule;
    schedule.id = u"nsw.professional.test"_s;
    schedule.title = u"Professional costs"_s;
    schedule.sourceCitation = u"Legal Profession Uniform Law Application Regulation 2015, Sch 3"_s;
    schedule.sourceUrl = QUrl(u"https://legislation.nsw.gov.au/view/html/inforce/current/sl-2015-0242"_s);
    schedule.effectiveFrom = utc(2025, 7, 1);
    schedule.unitSize = money("1000");
    schedule.upperBoundsInclusive = inclusive;
    schedule.brackets = {progressive("0", "100000", "1000", "10"), progressive("100000", std::nullopt, "2000", "5")};
    return schedule;
}

SteppedSchedule filingSchedule()
{
    SteppedSchedule schedule;
    schedule.id = u"nsw.filing.test"_s;
    schedule.title = u"Filing fees"_s;
    schedule.sourceCitation = u"Civil Procedure Regulation 2017, Sch 1"_s;
    schedule.sourceUrl = QUrl(u"https://legislation.nsw.gov.au/view/html/inforce/current/sl-2017-0417"_s);
    schedule.effectiveFrom = utc(2025, 7, 1);
    // A gap from 500,000 to 1,000,000 is priced with the last bracket.
    schedule.brackets = {{money("0"), money("100000"), money("0")},
                         {money("100000"), money("500000"), money("1000")},
                         {money("1000000"), std::nullopt, money("2500")}};
    return schedule;
}

TEST(ProbateCostTest, EstateValueParser)
{
    const struct
    {
        const char *text;
        std::optional<const char *> value;
    } cases[] = {
        {"$1,234,567.89", "1234567.89"},
        {"  250000 \n", "250000"},
        {"250000", "250000"},
        {"0.5", "0.5"},
        {"1234.567", std::nullopt},
        {"-5", std::nullopt},
        {"1 000", std::nullopt},
        {"1.2.3", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {"1e5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\u0661\u0662", std::nullopt},
    };
    for (const auto &testCase : cases) {
        const std::optional<Decimal> parsed = EstateValueParser::parse(QString::fromUtf8(testCase.text));
        if (testCase.value)
            EXPECT_EQ(parsed, decimal(*testCase.value)) << testCase.text;
        else
            EXPECT_FALSE(parsed.has_value()) << testCase.text;
    }
}

TEST(ProbateCostTest, BracketEdges)
{
    const struct
    {
        const char *value;
        bool inclusive;
        const char *fee;
    } cases[] = {
        {"0", true, "1000"},
        {"1500", true, "1015"},
        {"100000", true, "2000"},
        {"100000", false, "2000"},
        {"150000", true, "2250"},
        {"100000.01", true, "2000"},
        {"99999.99", false, "1999.9999"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(BracketEvaluator::progressiveFee(decimal(testCase.value), professionalSchedule(testCase.inclusive)),
                  decimal(testCase.fee).rounded(2, Decimal::Rounding::HalfAwayFromZero))
            << testCase.value;

    ProgressiveSchedule eighths = professionalSchedule();
    eighths.unitSize = money("8");
    eighths.brackets = {progressive("0", std::nullopt, "0", "1")};
    EXPECT_EQ(BracketEvaluator::progressiveFee(Decimal(1), eighths), decimal("0.13"));

    EXPECT_EQ(BracketEvaluator::steppedFee(decimal("100000"), filingSchedule()), Decimal(0));
    EXPECT_EQ(BracketEvaluator::steppedFee(decimal("100000.01"), filingSchedule()), Decimal(1000));
    EXPECT_EQ(BracketEvaluator::steppedFee(decimal("750000"), filingSchedule()), Decimal(2500));
}

TEST(ProbateCostTest, QuoteWithAndWithoutGst)
{
    ProgressiveSchedule flat = professionalSchedule();
    flat.brackets = {progressive("0", std::nullopt, "1234.55", "0")};
    SteppedSchedule filing = filingSchedule();
    filing.gstExempt = false;
    EstateInput input{money("300000"), std::nullopt, true, utc(2025, 8, 1), Jurisdiction::nsw};

    const Quote quote = QuoteBuilder::build(input, flat, filing, utc(2025, 8, 1, 1));
    EXPECT_EQ(quote.professionalFee, money("1234.55"));
    EXPECT_EQ(quote.professionalFeeGST, money("123.46"));
    EXPECT_EQ(quote.filingFee, money("1000"));
    EXPECT_EQ(quote.total, money("2358.01"));
    EXPECT_EQ(quote.citations.professionalSchedule.id, flat.id);
    EXPECT_EQ(quote.citations.filingSchedule.sourceUrl, filing.sourceUrl);
    EXPECT_EQ(quote.input, input);

    input.includeGST = false;
    const Quote plain = QuoteBuilder::build(input, flat, filing, utc(2025, 8, 1, 1));
    EXPECT_EQ(plain.professionalFeeGST, Money::zero());
    EXPECT_EQ(plain.total, money("2234.55"));
    const QJsonObject json = plain.toJson();
    EXPECT_EQ(json.size(), 7);
    EXPECT_EQ(json.value("professionalFeeGST"_L1).toString(), u"0"_s);
    EXPECT_FALSE(json.value("input"_L1).toObject().contains("matterReference"_L1));
    EXPECT_EQ(Quote::fromJson(json), plain);
    EXPECT_EQ(Quote::fromJson(quote.toJson()), quote);

    EstateInput later = input;
    later.applicationDate = later.applicationDate.addSecs(1);
    EXPECT_NE(later, input);
}

class FeeScheduleFileTest : public TempFolderTest
{
protected:
    QJsonObject professionalJson() const
    {
        return JsonObjectReader::parse(R"({
            "id": "nsw.professional.2025", "jurisdiction": "NSW", "title": "Professional costs",
            "sourceCitation": "Sch 3", "sourceUrl": "https://legislation.nsw.gov.au/", "effectiveFrom": "2025-07-01",
            "unitSize": "1000", "upperBoundsInclusive": true,
            "brackets": [{"lowerBound": "0", "upperBound": "100000", "baseFee": "1000", "marginalRatePerUnit": "10"},
                         {"lowerBound": "100000", "upperBound": null, "baseFee": "2000", "marginalRatePerUnit": "5"}]})")
            .value()
            .toObject();
    }
    QJsonObject filingJson() const
    {
        return JsonObjectReader::parse(R"({
            "id": "nsw.filing.2025", "jurisdiction": "NSW", "title": "Filing fees", "sourceCitation": "Sch 1",
            "sourceUrl": "https://legislation.nsw.gov.au/", "effectiveFrom": "2025-07-01", "gstExempt": true,
            "upperBoundsInclusive": true, "brackets": [{"lowerBound": "0", "fee": "0"}]})")
            .value()
            .toObject();
    }
    void write(const QString &name, const QJsonObject &object) const
    {
        writeFile(name + u".json"_s, QJsonDocument(object).toJson());
    }
    DataBundle bundle() const { return DataBundle{path()}; }
};

TEST_F(FeeScheduleFileTest, LoadsTheRegistryFromTheBundle)
{
    write(u"nsw.professional.2025"_s, professionalJson());
    using Kind = BundledScheduleLoader::LoadError::Kind;
    // The filing schedule is missing: the registry fails naming it.
    auto registry = FeeScheduleRegistry::bundled(bundle());
    ASSERT_FALSE(registry.has_value());
    EXPECT_EQ(registry.error(), (BundledScheduleLoader::LoadError{Kind::fileNotFound, u"nsw.filing.2025"_s, {}}));

    write(u"nsw.filing.2025"_s, filingJson());
    registry = FeeScheduleRegistry::bundled(bundle());
    ASSERT_TRUE(registry.has_value()) << qPrintable(registry.error().description);
    const ProgressiveSchedule &professional = registry->professionalSchedules.at(0);
    EXPECT_EQ(professional.effectiveFrom, utc(2025, 7, 1));
    EXPECT_FALSE(professional.brackets.at(1).upperBound.has_value());
    EXPECT_EQ(professional.brackets, professionalSchedule().brackets);

    const struct
    {
        const char *key;
        QJsonValue value;
        const char *inDescription;
    } broken[] = {
        {"unitSize", QJsonValue(1000), "unitSize"},
        {"effectiveFrom", QJsonValue(u"1/7/2025"_s), "Expected ISO-8601 full-date, got '1/7/2025'"},
    };
    for (const auto &fault : broken) {
        QJsonObject object = professionalJson();
        object.insert(QLatin1StringView(fault.key), fault.value);
        write(u"nsw.professional.2025"_s, object);
        const auto failed = BundledScheduleLoader{bundle()}.loadProgressive(u"nsw.professional.2025"_s);
        ASSERT_FALSE(failed.has_value()) << fault.key;
        EXPECT_EQ(failed.error().kind, Kind::decodingFailed);
        EXPECT_TRUE(failed.error().description.contains(QLatin1StringView(fault.inDescription)))
            << qPrintable(failed.error().description);
    }
}

TEST(FeeScheduleRegistryTest, ScheduleInForceOnASydneyDay)
{
    ProgressiveSchedule y2024 = professionalSchedule();
    y2024.id = u"2024"_s;
    y2024.effectiveFrom = utc(2024, 7, 1);
    ProgressiveSchedule y2025 = professionalSchedule();
    ProgressiveSchedule y2025b = y2025;
    y2025b.id = u"2025b"_s;

    const FeeScheduleRegistry single{{y2025}, {}};
    // 1 July 2025 begins at 14:00 UTC on 30 June (AEST, +10).
    const QDateTime lastMinute = utc(2025, 6, 30, 13, 59);
    EXPECT_EQ(single.professionalSchedule(Jurisdiction::nsw, lastMinute).error().noScheduleAvailable, lastMinute);
    EXPECT_EQ(single.professionalSchedule(Jurisdiction::nsw, utc(2025, 6, 30, 14))->id, y2025.id);
    EXPECT_EQ(single.professionalSchedule(Jurisdiction::nsw, utc(2031, 1, 1))->id, y2025.id);

    for (const FeeScheduleRegistry &registry :
         {FeeScheduleRegistry{{y2024, y2025}, {}}, FeeScheduleRegistry{{y2025, y2024}, {}}}) {
        EXPECT_EQ(registry.professionalSchedule(Jurisdiction::nsw, utc(2024, 12, 1))->id, u"2024"_s);
        EXPECT_EQ(registry.professionalSchedule(Jurisdiction::nsw, utc(2026, 1, 1))->id, y2025.id);
    }
    EXPECT_EQ(FeeScheduleRegistry({{y2025, y2025b}, {}}).professionalSchedule(Jurisdiction::nsw, utc(2026, 1, 1))->id,
              y2025.id);
    EXPECT_FALSE(FeeScheduleRegistry{}.filingSchedule(Jurisdiction::nsw, utc(2026, 1, 1)).has_value());
}

} // namespace
