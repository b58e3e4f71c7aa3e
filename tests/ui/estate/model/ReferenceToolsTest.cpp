/*
 * Checks the models behind the reference tools without a window: the list of tools, the state that
 * holds each tool's view model, and the date calculator. The state tests hand ReferenceToolState
 * factories built on a fake clock and fake dialogs, and count how often the costs factory runs.
 * The date tests fix the clock at a known Monday so that expected dates and spans can be written
 * out. Working-day counts that run outside the years 2026 to 2029 are expected to be flagged as
 * estimates.
 */
#include "FakeClock.h"
#include "FakeDialogService.h"
#include "ReferenceTestDates.h"
#include "TestEnvironment.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "estatelib/DataBundle.h"
#include "foundation/events/NotificationHub.h"
#include "ui/estate/model/DateCalculatorModel.h"
#include "ui/estate/model/FirmBreakdown.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/LegacyInterestModel.h"
#include "ui/estate/model/ProbateCostsViewModel.h"
#include "ui/estate/model/ReferenceTool.h"
#include "ui/estate/model/ReferenceToolState.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

TEST(ReferenceToolTest, SevenToolsInOrderWithTheirNamesRoundTripping)
{
    QStringList titles;
    for (const ReferenceTool tool : allReferenceTools()) {
        titles.append(referenceToolTitle(tool));
        // Going from tool to name and back must give the same tool, so two tools sharing one name
        // would fail here.
        EXPECT_EQ(referenceToolFromName(referenceToolName(tool)), tool);
    }
    EXPECT_EQ(titles,
              (QStringList{u"Processing Times"_s, u"Probate Costs"_s, u"Intestacy Distribution"_s, u"Date Calculator"_s,
                           u"Legacy Interest"_s, u"Firm Details"_s, u"Invoice Screeds"_s}));
    // A title with its space taken out is not a name, and an unknown name gives no value rather
    // than some default tool.
    EXPECT_EQ(referenceToolFromName(u"ProbateCosts"_s), std::nullopt);
}

class ReferenceToolStateTest : public TempFolderTest
{
protected:
    // The lambdas capture the fixture, so a ReferenceToolState must not outlive it. The bundle is
    // captured by value because the factory runs later, when a test calls make; without one, the
    // costs model gets dataPackageBundle().
    ReferenceToolState::Factories factories(std::optional<DataBundle> bundle = std::nullopt)
    {
        return {.costs =
                    [this, bundle] {
                        // Counted before the attempt, so a make that fails is counted as well.
                        ++costsMade;
                        return ProbateCostsViewModel::make({clock, dialogs, defaults()},
                                                           bundle.value_or(dataPackageBundle()));
                    },
                .intestacy =
                    [this] {
                        return std::make_unique<IntestacyDistributionViewModel>(
                            IntestacyDistributionViewModel::Services{clock, dialogs, defaults(), {}, nullptr});
                    },
                .screedEditor =
                    [this] {
                        return std::make_unique<InvoiceScreedEditorViewModel>(
                            InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = clock}, path(u"templates"_s),
                            std::nullopt);
                    }};
    }

    FakeClock clock;
    FakeDialogService dialogs;
    NotificationHub hub;
    int costsMade = 0;
};

TEST_F(ReferenceToolStateTest, EachModelIsMadeOnceAndAFailureIsRememberedWithoutTryingAgain)
{
    ReferenceToolState tools(factories());
    EXPECT_EQ(tools.costsViewModel(), nullptr);
    tools.makeCostsViewModel();
    ProbateCostsViewModel *costs = tools.costsViewModel();
    ASSERT_NE(costs, nullptr);
    // The typed value marks this very model: a second make that replaced or reset it would lose
    // the 500000 checked below.
    costs->setEstateValueText(u"500000"_s);
    tools.makeCostsViewModel();
    tools.makeIntestacyViewModel();
    IntestacyDistributionViewModel *intestacy = tools.intestacyViewModel();
    tools.makeIntestacyViewModel();
    tools.makeScreedEditorViewModel();
    tools.makeScreedEditorViewModel();
    EXPECT_EQ(tools.costsViewModel(), costs);
    EXPECT_EQ(tools.costsViewModel()->estateValueText(), u"500000"_s);
    EXPECT_EQ(tools.intestacyViewModel(), intestacy);
    EXPECT_NE(tools.screedEditorViewModel(), nullptr);
    EXPECT_EQ(costsMade, 1);

    // The costs factory fails on a folder this test puts nothing into. The second make must not
    // call it again, so the shared count goes from 1 to 2 and not to 3.
    ReferenceToolState broken(factories(DataBundle{path(u"empty"_s)}));
    broken.makeCostsViewModel();
    broken.makeCostsViewModel();
    EXPECT_EQ(broken.costsViewModel(), nullptr);
    ASSERT_TRUE(broken.costsInitError().has_value());
    EXPECT_FALSE(broken.costsInitError()->isEmpty());
    EXPECT_EQ(costsMade, 2);
}

class DateCalculatorTest : public testing::Test
{
protected:
    // Monday 1 June 2026 in Sydney.
    FakeClock clock{QDateTime(QDate(2026, 6, 1), QTime(2, 0), Qt::UTC)};
};

TEST_F(DateCalculatorTest, StartsOnTodayWithFourteenBusinessDays)
{
    DateCalculatorModel model(clock);
    EXPECT_EQ(model.addBase(), day(2026, 6, 1));
    EXPECT_EQ(model.fromDate(), model.toDate());
    EXPECT_EQ(model.addCount(), 14);
    EXPECT_TRUE(model.isPresetSelected(14));
    EXPECT_EQ(model.addMode(), DateCalculatorModel::DayMode::business);
    EXPECT_EQ(model.spanText(), u"0 calendar days · 0 business days"_s);
    EXPECT_FALSE(model.spanIsEstimate());
}

TEST_F(DateCalculatorTest, AddsBusinessAndCalendarDaysAndKeepsTheDirectionAcrossPresets)
{
    DateCalculatorModel model(clock);
    // Counting starts the day after the base: 2 to 5 June are days 1 to 4, Monday 8 June is a
    // public holiday in New South Wales, 9 to 12 June are days 5 to 8, and 15 and 16 June are days
    // 9 and 10.
    model.setAddCount(10);
    EXPECT_EQ(model.resultText(), u"Tuesday, 16 June 2026"_s);
    EXPECT_FALSE(model.shift().estimate);
    model.setAddMode(DateCalculatorModel::DayMode::calendar);
    EXPECT_EQ(model.resultText(), u"Thursday, 11 June 2026"_s);

    model.setAddMode(DateCalculatorModel::DayMode::business);
    model.choosePreset(14);
    model.toggleDirection();
    EXPECT_EQ(model.addCount(), -14);
    EXPECT_TRUE(model.isPresetSelected(14));
    // A preset sets only the size and the count keeps its sign, so 21 chosen at -14 gives -21.
    model.choosePreset(21);
    EXPECT_EQ(model.addCount(), -21);
    model.setAddCount(0);
    model.toggleDirection();
    EXPECT_EQ(model.addCount(), 0);
    // Zero days on a Saturday is that Saturday, never an estimate.
    model.setAddBase(day(2031, 6, 7));
    EXPECT_EQ(model.shift(), (DateCalculatorModel::Shift{day(2031, 6, 7), false}));
    model.setAddCount(1);
    EXPECT_TRUE(model.shift().estimate);
}

TEST_F(DateCalculatorTest, TheCountIsHeldWithinTenYearsEitherWay)
{
    DateCalculatorModel model(clock);
    // Negating LONG_MIN would overflow, so the count is bounded before the direction is flipped.
    // The limit is the same on both sides, which keeps a flipped count in range.
    model.setAddCount(LONG_MIN);
    EXPECT_EQ(model.addCount(), -DateCalculatorModel::kCountLimit);
    model.toggleDirection();
    EXPECT_EQ(model.addCount(), DateCalculatorModel::kCountLimit);
    model.setAddCount(LONG_MAX);
    EXPECT_EQ(model.addCount(), DateCalculatorModel::kCountLimit);
    // Far beyond the table, the answer still comes (flagged) and a huge count is bounded too.
    const auto shifted = DateCalculatorModel::shiftedDate(LONG_MIN, day(2026, 6, 1), true);
    // The static call gets the raw count, not one already held by setAddCount, so it has to bound
    // it itself.
    EXPECT_TRUE(shifted.estimate);
    EXPECT_GT(shifted.date.year, 2010);
}

TEST_F(DateCalculatorTest, SpansCountBothWaysAndWarnOnlyOutsideTheTable)
{
    struct Case
    {
        PlainDate from;
        PlainDate to;
        QString text; // empty: not checked
        bool estimate;
    };
    // A span leaves out its first day and counts its last. Between Thursday 2 April and Tuesday 7
    // April 2026 lie Good Friday, a weekend and Easter Monday, so only one business day counts.
    // Two spans cross an edge of the table, into 2025 and into 2030, while a span of no days in
    // 2031 needs no table.
    const QList<Case> cases{
        {day(2026, 4, 2), day(2026, 4, 7), u"5 calendar days · 1 business day"_s, false},
        {day(2026, 4, 7), day(2026, 4, 2), u"−5 calendar days · −1 business day"_s, false},
        {day(2026, 6, 4), day(2026, 6, 5), u"1 calendar day · 1 business day"_s, false},
        {day(2026, 6, 5), day(2026, 6, 6), u"1 calendar day · 0 business days"_s, false},
        {day(2025, 12, 20), day(2026, 1, 10), QString(), true},
        {day(2031, 3, 3), day(2031, 3, 3), u"0 calendar days · 0 business days"_s, false},
        {day(2029, 12, 20), day(2030, 1, 3), QString(), true},
    };
    for (const Case &each : cases) {
        DateCalculatorModel calculator(clock);
        calculator.setFromDate(each.from);
        calculator.setToDate(each.to);
        if (!each.text.isEmpty()) {
            EXPECT_EQ(calculator.spanText(), each.text) << each.from.toString().toStdString();
        }
        EXPECT_EQ(calculator.spanIsEstimate(), each.estimate) << each.from.toString().toStdString();
    }
    // Both warnings name the years the table covers, so these lines change when the table does.
    EXPECT_TRUE(DateCalculatorModel::spanEstimateText().contains(u"(2026-2029)"_s));
    EXPECT_TRUE(DateCalculatorModel::addEstimateText().contains(u"(2026-2029)"_s));
}

} // namespace
