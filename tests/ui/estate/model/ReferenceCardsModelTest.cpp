/*
 * Tests three parts of the reference and estate screens: interest on late legacies, the firm's
 * share of matters by type, and the estate section's division of the residue. The interest model
 * works out its outcome from typed text and two dates. The estate model works through callbacks:
 * recompute() reads the matter, and syncEntitlements writes figures back, which may trigger
 * another recompute. That loop ends only because an unchanged write-back raises no further change.
 */
#include "FakeClock.h"
#include "ReferenceTestDates.h"

#include "estate/EstateDistributionEngine.h"
#include "ui/estate/model/EstateSectionModel.h"
#include "ui/estate/model/FirmBreakdown.h"
#include "ui/estate/model/LegacyInterestModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LegacyInterestTest : public testing::Test
{
protected:
    // Each call replaces the model held by the fixture, so a reference from an earlier call must
    // not be used afterwards. The tests copy the outcome out before calling again.
    LegacyInterestModel &model(const QString &amount, const PlainDate &death, const PlainDate &payment,
                               const QString &rate = {})
    {
        m_model = std::make_unique<LegacyInterestModel>(clock);
        m_model->setAmountText(amount);
        m_model->setDateOfDeath(death);
        m_model->setPaymentDate(payment);
        m_model->setManualRateText(rate);
        return *m_model;
    }

    FakeClock clock;

private:
    // Declared after the clock it was built with, so it is destroyed first.
    std::unique_ptr<LegacyInterestModel> m_model;
};

TEST_F(LegacyInterestTest, InterestFromTheEndOfTheExecutorsYearAtTheStatutoryRate)
{
    // Interest starts one year after death, on 10 March 2025, and 9 May is 60 days later. 10,000 x
    // 6.35% x 60 / 365 is 104.38.
    const auto outcome = model(u"10,000"_s, day(2024, 3, 10), day(2025, 5, 9)).outcome();
    ASSERT_TRUE(outcome.has_value());
    ASSERT_EQ(outcome->kind, LegacyInterestModel::Outcome::Kind::interest);
    EXPECT_EQ(outcome->interest.toMoneyText(), u"$104.38"_s);
    EXPECT_EQ(outcome->total.toMoneyText(), u"$10,104.38"_s);
    EXPECT_EQ(outcome->citation,
              u"60 days from 10 March 2025 at 6.35% p.a. (s 84A rate for interest commencing 2025)"_s);

    // From 1 January 2025 to 2 January 2026 is 366 days, one more than a full year. The divisor
    // stays 365: 6,350 x 366 / 365 is 6,367.40, while dividing by 366 would give 6,350.00.
    const auto leapYear = model(u"100000"_s, day(2024, 1, 1), day(2026, 1, 2)).outcome();
    ASSERT_TRUE(leapYear.has_value());
    EXPECT_TRUE(leapYear->citation.startsWith(u"366 days"_s));
    EXPECT_EQ(leapYear->interest.toMoneyText(), u"$6,367.40"_s);
}

TEST_F(LegacyInterestTest, RateOverridesAreReadAsAPercentageAndNegativesFallBackToTheStatute)
{
    struct Case
    {
        QString rate;
        QString citationEnd;
        QString interest;
    };
    // 4% over the same 60 days gives 400 x 60 / 365, or 65.75. Zero is a real override and yields
    // no interest, but a negative or unreadable rate is ignored and the statutory 104.38 returns.
    const QList<Case> cases{
        {u"4 %"_s, u"at 4% p.a. (will/Court rate)"_s, u"$65.75"_s},
        {u"0"_s, u"at 0% p.a. (will/Court rate)"_s, u"$0.00"_s},
        {u"-1"_s, u"(s 84A rate for interest commencing 2025)"_s, u"$104.38"_s},
        {u"lots"_s, u"(s 84A rate for interest commencing 2025)"_s, u"$104.38"_s},
    };
    for (const Case &each : cases) {
        const auto outcome = model(u"$10,000"_s, day(2024, 3, 10), day(2025, 5, 9), each.rate).outcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->citation.endsWith(each.citationEnd)) << outcome->citation.toStdString();
        EXPECT_EQ(outcome->interest.toMoneyText(), each.interest) << each.rate.toStdString();
    }
}

TEST_F(LegacyInterestTest, PaidWithinTheYearAMissingRateAndUnreadableInputs)
{
    // Payment falls exactly on the day interest would begin, and that day still counts as paid in
    // time.
    const auto paid = model(u"10000"_s, day(2024, 3, 10), day(2025, 3, 10)).outcome();
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->kind, LegacyInterestModel::Outcome::Kind::paidWithinExecutorsYear);
    EXPECT_EQ(paid->message,
              u"Paid within the executor's year (interest would run from 10 March 2025) — no "
              "interest under s 84A."_s);

    // Death in March 2026 puts the start of interest in March 2027. The rate is looked up for that
    // starting year, not for 2028 when the legacy is paid.
    const auto missing = model(u"10000"_s, day(2026, 3, 1), day(2028, 1, 1)).outcome();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind, LegacyInterestModel::Outcome::Kind::rateMissing);
    EXPECT_TRUE(missing->message.contains(u"no statutory rate is bundled for 2027"_s))
        << missing->message.toStdString();

    for (const QString &amount : {u"0"_s, u"-5"_s, u"abc"_s, u""_s})
        EXPECT_FALSE(model(amount, day(2024, 3, 10), day(2025, 5, 9)).outcome().has_value()) << amount.toStdString();
    // Starts from inputs known to give an outcome, so its absence can only be due to the cleared
    // date of death.
    LegacyInterestModel &cleared = model(u"10000"_s, day(2024, 3, 10), day(2025, 5, 9));
    cleared.setDateOfDeath(std::nullopt);
    EXPECT_FALSE(cleared.outcome().has_value());
}

// Sets just the two fields the breakdown tests vary; the rest keep their defaults.
MatterSearchResult matter(const QString &type, bool finalised = false)
{
    MatterSearchResult result;
    result.matterType = type;
    result.isFinalised = finalised;
    return result;
}

TEST(FirmBreakdownTest, CountsActiveMattersByTypeWithRoundedShares)
{
    QList<MatterSearchResult> matters{matter(u"A"_s), matter(u"Z"_s, true)};
    for (int index = 0; index < 7; ++index)
        matters.append(matter(u"B"_s));
    EXPECT_EQ(activeMatterCount(matters), 8);
    // The finalised Z is left out, leaving 8 matters. 7 / 8 is 87.5% and 1 / 8 is 12.5%, and both
    // halves round up, so the shares add to 101. The larger group comes first.
    EXPECT_EQ(firmBreakdown(matters), (QList<FirmBreakdownEntry>{{u"B"_s, 7, 88}, {u"A"_s, 1, 13}}));

    const QList<MatterSearchResult> three{matter(u"Wills"_s), matter(u"Probate"_s), matter(u""_s)};
    int total = 0;
    for (const FirmBreakdownEntry &entry : firmBreakdown(three))
        total += entry.percent;
    // Three shares of 33 make 99, as no remainder is handed out. The matter with an empty type is
    // counted too; without it the two others would be 50 each.
    EXPECT_EQ(total, 99);
    EXPECT_TRUE(firmBreakdown({matter(u"Wills"_s, true)}).isEmpty());
    EXPECT_TRUE(firmBreakdown({}).isEmpty());
}

// A matter as the tab reaches it: its values and institutions, and the entitlements written back as
// the workspace model writes them (the figures of the snapshot, never over a value the user set).
class FakeEstateMatter
{
public:
    EstateSectionModel::Matter matter()
    {
        // The callbacks capture this, so the fake must stay in place and outlive any model built
        // from it.
        return {.formData = [this] { return values; },
                .institutions = [this] { return institutions; },
                .hasEstateDistribution = [this] { return estate; },
                .syncEntitlements =
                    [this] {
                        // Counted on each call, even when nothing is written, so a test can tell
                        // how often the model asked.
                        ++syncs;
                        const auto written = EstateDistributionEngine::snapshot(institutions, values).contextValues();
                        bool changed = false;
                        for (auto it = written.cbegin(); it != written.cend(); ++it) {
                            // A key not yet present reads as an empty string, so writing an empty
                            // figure for it does not count as a change.
                            if (values.value(it.key()) != it.value()) {
                                values.insert(it.key(), it.value());
                                changed = true;
                            }
                        }
                        // Called once after all figures are in, and only if one differed. Calling
                        // it regardless would make recompute and write-back call each other
                        // without end.
                        if (changed && onChange)
                            onChange();
                    },
                .updateField =
                    [this](const QString &key, const QString &value) {
                        values.insert(key, value);
                        if (onChange)
                            onChange();
                    }};
    }

    QHash<QString, QString> values;
    QList<MatterInstitution> institutions;
    bool estate = true;
    int syncs = 0;
    // Set by a test after the model exists, because it calls into that model. Until then it is
    // empty, hence the checks before each call.
    std::function<void()> onChange;
};

MatterInstitution institution(const QString &name, const QString &value, bool liability = false)
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.valueAtDeath = value;
    made.isLiability = liability;
    return made;
}

TEST(EstateSectionModelTest, TheSnapshotDividesTheResidueAndWritesTheFiguresBack)
{
    FakeClock clock;
    FakeEstateMatter fake;
    fake.institutions = {institution(u"Bank"_s, u"12,500"_s), institution(u"Card"_s, u"3000"_s, true),
                         institution(u"Shares"_s, u"unknown"_s)};
    fake.values = {{u"property.value_at_death"_s, u"800000"_s},
                   {u"beneficiary1.full_name"_s, u"Ann"_s},
                   {u"beneficiary2.full_name"_s, u"Ben"_s}};
    EstateSectionModel model(fake.matter(), clock);
    // From here each editField() stores its value and recomputes at once, as a change in the real
    // workspace would.
    fake.onChange = [&model] { model.recompute(); };
    EXPECT_FALSE(model.snapshot().has_value());

    model.recompute();
    model.editField(u"estate.admin_costs"_s, u"9,500"_s);
    model.editField(u"estate.legacies_total"_s, u"50000"_s);
    model.editField(EstateSectionModel::shareKey(1), u"60"_s);
    model.editField(EstateSectionModel::shareKey(2), u"40"_s);
    const int syncs = fake.syncs;
    ASSERT_TRUE(model.snapshot().has_value());
    const EstateDistributionEngine::Snapshot &snapshot = *model.snapshot();
    // Assets are 800,000 + 12,500 = 812,500. Taking off 3,000 of liabilities, 9,500 of costs and
    // 50,000 of legacies leaves 750,000, which splits 60 to 40. The unreadable Shares value adds
    // nothing.
    EXPECT_EQ(EstateSectionModel::moneyText(snapshot.residue), u"$750,000.00"_s);
    ASSERT_EQ(snapshot.rows.size(), 2);
    EXPECT_EQ(EstateSectionModel::moneyText(*snapshot.rows[0].entitlement), u"$450,000.00"_s);
    EXPECT_EQ(EstateSectionModel::moneyText(*snapshot.rows[1].entitlement), u"$300,000.00"_s);
    EXPECT_EQ(snapshot.percentTotal.toFixedText(2), u"100.00"_s);
    EXPECT_EQ(EstateSectionModel::moneyText(-snapshot.totalLiabilities), u"-$3,000.00"_s);
    EXPECT_EQ(model.valuedInstitutions().size(), 2);
    // Figures written back are plain, with two decimals and no dollar sign or commas, unlike the
    // text made for display.
    EXPECT_EQ(fake.values.value(u"estate.total_assets"_s), u"812500.00"_s);
    EXPECT_EQ(fake.values.value(u"estate.residue"_s), u"750000.00"_s);
    EXPECT_EQ(fake.values.value(u"beneficiary1.entitlement"_s), u"450000.00"_s);

    // A renewal that writes nothing new ends the chain.
    model.recompute();
    // Exactly one more sync: the figures were already stored, so no change was raised and
    // recompute was not entered again.
    EXPECT_EQ(fake.syncs, syncs + 1);

    fake.estate = false;
    model.recompute();
    // Once the matter has no estate distribution, the earlier snapshot must be dropped rather than
    // left on show.
    EXPECT_FALSE(model.snapshot().has_value());
}

TEST(EstateSectionModelTest, HalfACentGoesUpAndTheExecutorsYearEndsOnTheTwentyEighth)
{
    FakeEstateMatter fake;
    fake.values = {{u"property.value_at_death"_s, u"100.01"_s},
                   {u"beneficiary1.full_name"_s, u"Ann"_s},
                   {u"beneficiary1.share_percent"_s, u"50"_s},
                   {u"deceased.date_of_death"_s, u"2024-02-29"_s}};
    FakeClock clock(QDateTime(QDate(2025, 2, 28), QTime(2, 0), Qt::UTC));
    EstateSectionModel model(fake.matter(), clock);
    model.recompute();
    // Half of 100.01 is 50.005, which rounds up to 50.01.
    EXPECT_EQ(EstateSectionModel::moneyText(*model.snapshot()->rows[0].entitlement), u"$50.01"_s);

    // 29 February has no counterpart in 2025, so the year ends on the 28th. On that day there is
    // still no note; it appears on 1 March.
    EXPECT_EQ(EstateSectionModel::executorYearEnd(u"2024-02-29"_s), day(2025, 2, 28));
    EXPECT_FALSE(model.executorYearNote().has_value());
    clock.setWallClock(QDateTime(QDate(2025, 3, 1), QTime(2, 0), Qt::UTC));
    // No recompute comes between moving the clock and this check, so the note is worked out when
    // asked for.
    EXPECT_EQ(model.executorYearNote(),
              std::optional<QString>(u"The executor's year ended on 2025-02-28 — unpaid "
                                     "legacies may bear interest under s84A. See Reference "
                                     "→ Legacy Interest."_s));
    fake.values.insert(u"deceased.date_of_death"_s, u"1/3/2024"_s);
    EXPECT_FALSE(model.executorYearNote().has_value());
}

} // namespace
