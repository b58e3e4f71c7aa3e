// The Settlement tab over an open matter's model: the display helpers, the two columns, the
// Transaction Basics card, the settlement blocks and the field chrome, with reference pictures.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "SettlementTabFixture.h"

#include "foundation/numbers/Decimal.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DisplayAccessibility.h"
#include "ui/design/FocusOrder.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/MatterSettlementSection.h"
#include "ui/workspace/settlement/SettlementBasicsCard.h"
#include "ui/workspace/settlement/SettlementBlockView.h"
#include "ui/workspace/settlement/SettlementDisplay.h"
#include "ui/workspace/settlement/SettlementFieldChrome.h"
#include "ui/workspace/settlement/SettlementOverrideSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;
using namespace Qt::StringLiterals;

namespace {

// The previews are optional: text with no number in it, a lone dollar sign included, gives no
// preview at all, while surrounding spaces are dropped before the amount is read.
TEST(SettlementDisplayTest, AmountsDatesAndTimesAreShownAsThePracticeReadsThem)
{
    using namespace SettlementDisplay;
    EXPECT_EQ(moneyPreview(u"  $1,250,000.50 "_s), u"= $1,250,000.50"_s);
    for (const QString &none : {u"$"_s, QString(), u"abc"_s})
        EXPECT_FALSE(moneyPreview(none).has_value()) << none.toStdString();

    // Both the typographic minus (U+2212) and the plain hyphen are read as a sign, which then
    // stands before the dollar sign. Text that is no number is kept and merely gets the dollar
    // sign in front.
    const struct
    {
        QString amount;
        QString shown;
    } amounts[] = {
        {u"1234.5"_s, u"$1,234.50"_s},
        {u"\u221212.30"_s, u"-$12.30"_s},
        {u"-12.30"_s, u"-$12.30"_s},
        {u"n/a"_s, u"$n/a"_s},
    };
    for (const auto &row : amounts)
        EXPECT_EQ(statementAmountText(row.amount), row.shown) << row.amount.toStdString();

    // A date that does not exist, such as 30 February, comes back as it was stored, just as plain
    // words do.
    EXPECT_EQ(settlementDateText(u"2025-07-01"_s), u"1 July 2025"_s);
    for (const QString &unchanged : {u"2025-02-30"_s, u"soon"_s})
        EXPECT_EQ(settlementDateText(unchanged), unchanged);

    // A stored time without a zone is read as UTC, the same as one ending in Z. Sydney is ten
    // hours ahead in July, so 02:30 is shown as 12:30.
    const QTimeZone sydney("Australia/Sydney");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QString &stored : {u"2025-07-01T02:30:00Z"_s, u"2025-07-01T02:30:00"_s})
        EXPECT_EQ(overrideTimeText(stored, sydney, english), u"1 Jul 2025, 12:30"_s) << stored.toStdString();
    EXPECT_EQ(overrideTimeText(u"later"_s, sydney, english), u"later"_s);
    EXPECT_FALSE(overrideTimeText(QString(), sydney, english).has_value());
}

TEST(SettlementLayoutTest, TheLedgerColumnTakesAShareOfTheWidthWithinItsBounds)
{
    // At 1000 the column takes 380, or 38%. That share would give 266 at 700 and 456 at 1200, so
    // those two rows show the lower bound of 320 and the upper bound of 420.
    const std::pair<int, int> widths[] = {{1000, 380}, {700, 320}, {1200, 420}};
    for (const auto &[available, column] : widths)
        EXPECT_EQ(MatterSettlementSection::rightColumnWidth(available), column) << available;
}

TEST_F(SettlementTabTest, TheLedgerColumnFollowsTheWidthAndTheBlocksTheTemplate)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    EXPECT_EQ(tab->ledgerColumn()->width(), 380);
    tab->resize(700, 600);
    advance(std::chrono::milliseconds(50));
    EXPECT_EQ(tab->ledgerColumn()->width(), 320);
    // As narrow as in a 1280-wide matter window with the critical dates beside it, and as in the window at
    // its smallest (with or without them): the left column's fields wrap under each other and narrow
    // rather than running past a sideways scroll bar.
    for (const int width : {760, 700, 560}) {
        tab->resize(width, 600);
        advance(std::chrono::milliseconds(50));
        // Layout requests are posted events; they are delivered here so that the scroll range
        // below belongs to the new width.
        QCoreApplication::sendPostedEvents();
        const auto *left = tab->findChild<QWidget *>(u"matter.settlement.left"_s);
        ASSERT_NE(left, nullptr);
        // A scroll area's content sits in its viewport, so the scroll area is two parents up from
        // the column.
        const auto *scroll = qobject_cast<QScrollArea *>(left->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means there is nothing to scroll sideways to, whether or not the bar
        // itself is drawn.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << width;
    }
    // The template has two blocks, but the contract block, whose one field is the settlement date,
    // gets no view here.
    ASSERT_EQ(tab->blockViews().size(), 1);
    EXPECT_EQ(tab->blockViews().first()->blockId(), u"adjustments"_s);
    EXPECT_TRUE(tab->blockViews().first()->isExpanded());
    EXPECT_FALSE(tab->emptyTemplateMessage()->isVisible());

    // A template without settlement blocks explains itself with a message.
    auto plain = section(matter({}, u"Plain"_s));
    EXPECT_TRUE(plain->blockViews().isEmpty());
    EXPECT_TRUE(plain->emptyTemplateMessage()->isVisible());

    // A new workspace has no blocks either, yet shows no message, so an empty list of blocks is
    // not by itself enough to bring the message up.
    auto none = section(newWorkspace());
    EXPECT_TRUE(none->blockViews().isEmpty());
    EXPECT_FALSE(none->emptyTemplateMessage()->isVisible());
}

// Made in steps, the tab lacks its parts until the last step and then has the widgets, where they
// stand, and the Tab order of the tab made at once.
TEST_F(SettlementTabTest, MadeInStepsItEndsAsTheTabMadeAtOnce)
{
    MatterWorkspace &model = matter({});
    // Both tabs are made over the same matter with the same arguments, so a difference between
    // them can come only from building in steps.
    const auto make = [&](bool inSteps) {
        auto *tabModel = new SettlementTabViewModel(
            {model.matter(), model.estate(), model.generation(), clock, [] { return u"Ada Conveyancer"_s; }});
        return std::make_unique<MatterSettlementSection>(tabModel, context(), nullptr, inSteps);
    };
    // Lists each widget's class, name, visibility and place, measured from the tab's own corner.
    // The list follows the order of the widget tree, so comparing two of them also catches widgets
    // that were made in another order or under another parent.
    const auto widgets = [](const QWidget &tab) {
        QStringList found;
        for (const QWidget *widget : tab.findChildren<QWidget *>()) {
            const QRect place(widget->mapTo(&tab, QPoint(0, 0)), widget->size());
            found << u"%1 %2 %3 %4,%5 %6x%7"_s
                         .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                              widget->isVisible() ? u"shown"_s : u"hidden"_s)
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height());
        }
        return found;
    };
    // Each Tab stop by its place among the tab's widgets.
    const auto tabStops = [](QWidget &tab) {
        // The two tabs hold different widget objects, so pointers cannot be compared. A position
        // in the tree's list means the same in both, provided the widget lists match, which is
        // checked first.
        const QList<QWidget *> all = tab.findChildren<QWidget *>();
        QList<qsizetype> stops;
        for (QWidget *stop : FocusOrder::tabStops(&tab))
            stops << all.indexOf(stop);
        return stops;
    };

    auto whole = make(false);
    auto stepped = make(true);
    EXPECT_EQ(stepped->ledgerPanel(), nullptr);
    EXPECT_TRUE(stepped->blockViews().isEmpty());
    // Starts at 1 to count the call that ends the loop. Two calls return true and the third
    // returns false, having made the last part, so the count is 3.
    int steps = 1;
    while (stepped->buildStep())
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(stepped->buildStep()); // nothing left to make
    ASSERT_NE(stepped->ledgerPanel(), nullptr);
    ASSERT_EQ(stepped->blockViews().size(), 1);

    // Both are sized and shown only once the stepped tab is complete, so each is laid out from the
    // same starting point.
    for (MatterSettlementSection *tab : {whole.get(), stepped.get()}) {
        tab->resize(1000, 760);
        tab->show();
    }
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(widgets(*stepped), widgets(*whole));
    EXPECT_FALSE(tabStops(*whole).isEmpty());
    EXPECT_EQ(tabStops(*stepped), tabStops(*whole));
}

TEST_F(SettlementTabTest, TheBasicsCardWritesWhatIsTypedAndTellsWhereTheLedgerPriceComesFrom)
{
    // The stored values are deliberately not in the form the card writes: the tick is in capitals,
    // and the date carries a time that the chip must leave out.
    MatterWorkspace &model = matter({{u"matter.type"_s, u"Purchase of Land"_s},
                                     {u"land_tax.adjustable"_s, u"TRUE"_s},
                                     {u"transaction.settlement_date"_s, u"2025-07-01T09:30:00"_s}});
    auto tab = section(model);
    auto *card = tab->findChild<SettlementBasicsCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->priceLabel()->text(), u"Purchase price"_s);
    EXPECT_EQ(card->priceField()->objectName(), u"matter.settlement.field.transaction.purchase_price"_s);
    EXPECT_TRUE(card->landTaxBox()->isChecked());
    auto *chipButton = control<QAbstractButton>(*tab, u"matter.settlement.field.transaction.settlement_date"_s);
    ASSERT_NE(chipButton, nullptr);
    // The object name belongs to the button inside the chip, so the chip itself is the button's
    // parent.
    auto *chip = qobject_cast<CalendarDateChip *>(chipButton->parentWidget());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->model()->dateText(), u"1 July 2025"_s);

    // The matter keeps the text just as typed, dollar sign and commas included; the preview beside
    // it shows how that text is read as an amount.
    QTest::keyClicks(card->priceField(), u"$1,250,000.50"_s);
    EXPECT_EQ(model.matter().formData().value(u"transaction.purchase_price"_s), u"$1,250,000.50"_s);
    EXPECT_EQ(card->pricePreview()->text(), u"= $1,250,000.50"_s);
    EXPECT_FALSE(card->ledgerPriceNote()->isVisible());
    card->landTaxBox()->click();
    // The box writes lower-case words, whatever the case of the value it was loaded from.
    EXPECT_EQ(model.matter().formData().value(u"land_tax.adjustable"_s), u"false"_s);
    // Its words, which wrap beside it, name it and tick it as the box itself does.
    auto *words = card->landTaxBox()->parentWidget()->findChild<QLabel *>();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), card->landTaxBox()->accessibleName());
    QTest::mouseClick(words, Qt::LeftButton);
    EXPECT_TRUE(card->landTaxBox()->isChecked());
    EXPECT_EQ(model.matter().formData().value(u"land_tax.adjustable"_s), u"true"_s);

    // An old sale price on the purchase matter: the ledger takes it, and the card says so.
    model.matter().updateField(u"transaction.sale_price"_s, u"1200000"_s, MutationSource::userInput);
    EXPECT_TRUE(card->ledgerPriceNote()->isVisible());
    EXPECT_EQ(card->ledgerPriceNote()->text(),
              u"The ledger uses the sale price of $1,200,000.00 stored on this matter"_s);

    // Emptying the field leaves an empty value in the matter and takes the preview away, so no old
    // amount stays on show. The lookup gives an empty string for a removed key too, so either way
    // of clearing passes.
    card->priceField()->selectAll();
    QTest::keyClick(card->priceField(), Qt::Key_Backspace);
    EXPECT_EQ(model.matter().formData().value(u"transaction.purchase_price"_s), QString());
    EXPECT_FALSE(card->pricePreview()->isVisible());
}

TEST_F(SettlementTabTest, TheBlockFillsFollowTheSettlementDateAndLongHelpIsFolded)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    SettlementBlockView *block = tab->blockViews().value(0);
    ASSERT_NE(block, nullptr);
    // Seven fields make six rows: the end date of the rates period has no row id of its own,
    // though the fill button further down writes it as well.
    EXPECT_EQ(
        block->rowIds(),
        (QStringList{u"rates.municipal_amount"_s, u"rates.municipal_start_date"_s, u"rates.water_meter_reading_date"_s,
                     u"rates.water_avg_daily_kl"_s, u"rates.water_cost_per_kl"_s, u"rates.municipal_paid_status"_s}));
    auto *ratingYear = control<QPushButton>(*tab, u"matter.settlement.fill_rating_year"_s);
    auto *water = control<QPushButton>(*tab, u"matter.settlement.fill_water_price"_s);
    ASSERT_TRUE(ratingYear && water);
    // With no settlement date the two fills behave differently: the rating year button stays in
    // view, disabled, with a tooltip giving the reason, while the water price button is hidden.
    EXPECT_FALSE(ratingYear->isEnabled());
    EXPECT_EQ(ratingYear->toolTip(), u"Enter the settlement date first"_s);
    EXPECT_FALSE(water->isVisible());

    // The rating year holding 1 July 2026 starts on that very day, so the fill writes 2026-07-01
    // to 2027-06-30. The change goes through the model, and both buttons must follow without the
    // tab being made again.
    model.matter().updateField(u"transaction.settlement_date"_s, u"2026-07-01"_s, MutationSource::userInput);
    EXPECT_TRUE(ratingYear->isEnabled());
    EXPECT_TRUE(water->isVisible());
    EXPECT_EQ(water->text(), u"Use $3.41"_s);
    water->click();
    ratingYear->click();
    // The button's words carry the dollar sign, but the bare number is what gets stored, and the
    // open field shows it at once.
    EXPECT_EQ(model.matter().formData().value(u"rates.water_cost_per_kl"_s), u"3.41"_s);
    EXPECT_EQ(model.matter().formData().value(u"rates.municipal_start_date"_s), u"2026-07-01"_s);
    EXPECT_EQ(model.matter().formData().value(u"rates.municipal_end_date"_s), u"2027-06-30"_s);
    EXPECT_EQ(control<QLineEdit>(*tab, u"matter.settlement.field.rates.water_cost_per_kl"_s)->text(), u"3.41"_s);

    // The short help always shows; the long one waits behind its toggle.
    EXPECT_TRUE(control<QLabel>(*tab, u"matter.settlement.help.rates.municipal_amount"_s)->isVisible());
    auto *longHelp = control<QLabel>(*tab, u"matter.settlement.help.rates.water_avg_daily_kl"_s);
    auto *toggle = control<QToolButton>(*tab, u"matter.settlement.help_toggle.rates.water_avg_daily_kl"_s);
    ASSERT_TRUE(longHelp && toggle);
    EXPECT_FALSE(longHelp->isVisible());
    EXPECT_EQ(toggle->toolTip(), u"Show explanation"_s);
    toggle->click();
    EXPECT_TRUE(longHelp->isVisible());
    EXPECT_EQ(toggle->toolTip(), u"Hide explanation"_s);
    // Looked up directly and not with control(), which would record a failure for a toggle that is
    // rightly absent.
    EXPECT_EQ(tab->findChildren<QToolButton *>(u"matter.settlement.help_toggle.rates.municipal_amount"_s).size(), 0);

    // The block's heading folds it and opens it again, its fields leaving the screen and coming back.
    const QString heading = block->objectName() + u".heading"_s;
    const QString field = u"matter.settlement.field.rates.water_cost_per_kl"_s;
    // The block starts open, so the first click folds it and the second opens it. The heading is
    // looked up afresh each time round, and a folded field must have no entry at all.
    for (const bool open : {false, true}) {
        const auto entry = controls.entry(heading);
        ASSERT_TRUE(entry) << open;
        entry->invoke();
        EXPECT_EQ(block->isExpanded(), open);
        EXPECT_EQ(controls.entry(field).has_value(), open);
    }
}

TEST_F(SettlementTabTest, TheFieldChromeFollowsTheDisplaySettingsAndTheFocus)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    auto *card = tab->findChild<SettlementBasicsCard *>();
    // The chrome is the parent of the field it surrounds, so it is reached through the field.
    auto *price = qobject_cast<SettlementFieldChrome *>(card->priceField()->parentWidget());
    auto *deposit = qobject_cast<SettlementFieldChrome *>(card->depositField()->parentWidget());
    ASSERT_TRUE(price && deposit);

    EXPECT_LT(price->background().alphaF(), 1.0);
    // Read before the settings change, because the same chrome object is restyled in place and the
    // standard value could not be read afterwards.
    const double standardOutline = price->outline().alphaF();
    DisplayAccessibility::setCurrent({.reduceTransparency = true, .increaseContrast = true});
    EXPECT_DOUBLE_EQ(price->background().alphaF(), 1.0);
    EXPECT_GT(price->outline().alphaF(), standardOutline);

    // Qt gives keyboard focus only within the active window, and activation may arrive late, so
    // the checks below wait for the focus and do not read it straight away.
    tab->activateWindow();
    card->priceField()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return price->isFocused(); }));
    EXPECT_FALSE(deposit->isFocused());
    card->depositField()->setFocus();
    // Waits for both halves of the move, so that a chrome still drawn as focused after its field
    // lost the focus is caught.
    EXPECT_TRUE(QTest::qWaitFor([&] { return deposit->isFocused() && !price->isFocused(); }));
}

TEST_F(SettlementTabTest, PicturesOfTheColumnWithBlocksAndOfATemplateWithout)
{
    // Fixes the time five days before the settlement date below, so that anything drawn from the
    // clock is the same on every run.
    clock.setWallClock(QDateTime(QDate(2026, 1, 10), QTime(2, 0), QTimeZone::utc()));
    auto filled = section(matter({{u"matter.type"_s, u"Conveyancing Purchase"_s},
                                  {u"transaction.purchase_price"_s, u"1385000"_s},
                                  {u"transaction.deposit_amount"_s, u"138500"_s},
                                  {u"transaction.settlement_date"_s, u"2026-01-15"_s},
                                  {u"rates.municipal_amount"_s, u"1840.60"_s}}),
                          {1000, 900});
    expectPictures(*filled, u"settlement-blocks"_s);

    auto empty = section(matter({}, u"Plain"_s), {1000, 520});
    expectPictures(*empty, u"settlement-no-blocks"_s);

    // The chrome on its own: one field resting and one with the focus.
    auto *card = filled->findChild<SettlementBasicsCard *>();
    // Despite its name this is the whole basics card, so the pictures show the resting fields next
    // to the focused one.
    QWidget *moneyRow = card;
    moneyRow->setFixedSize(moneyRow->size());
    // The text cursor drawn steadily, not caught mid-blink.
    const int flashTime = QApplication::cursorFlashTime();
    // Zero stops the blinking. The setting belongs to the whole application, so the old value is
    // put back at the end; the checks in between are all EXPECTs, which do not leave the test
    // early.
    QApplication::setCursorFlashTime(0);
    filled->activateWindow();
    card->depositField()->setFocus();
    auto *deposit = qobject_cast<SettlementFieldChrome *>(card->depositField()->parentWidget());
    EXPECT_TRUE(QTest::qWaitFor([deposit] { return deposit->isFocused(); }));
    // Compared directly, since expectPictures() clears the focus that these pictures are meant to
    // show.
    EXPECT_TRUE(matchesReference(renderInAppearance(*moneyRow, u"settlement-chrome"_s, RenderAppearance::light),
                                 u"settlement-chrome-light"_s));
    EXPECT_TRUE(matchesReference(renderInAppearance(*moneyRow, u"settlement-chrome"_s, RenderAppearance::dark),
                                 u"settlement-chrome-dark"_s));
    QApplication::setCursorFlashTime(flashTime);
}

TEST_F(SettlementTabTest, TheOverrideSheetOpensForTheTargetWritesAnAmountAndClosesOnlyWhenItWrote)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    EXPECT_EQ(tab->overrideSheet(), nullptr);
    // The sheet opens as soon as a target is set. Because this target already has an override, the
    // sheet starts from that override's 900.00 and its reason, not from 1234.56, and it offers a
    // button to clear it.
    tab->model().setOverrideTarget(SettlementTabViewModel::OverrideTarget{
        u"council_rates"_s, u"Council Rates"_s, u"1234.56"_s,
        SettlementTabViewModel::ExistingOverride{u"900.00"_s, u"agreed"_s, u"5 Mar 2026, 14:30"_s, u"Ada"_s}});
    SettlementOverrideSheet *sheet = tab->overrideSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(440, 460));
    EXPECT_EQ(sheet->valueField()->text(), u"900.00"_s);
    EXPECT_EQ(sheet->reasonField()->toPlainText(), u"agreed"_s);
    ASSERT_NE(sheet->clearButton(), nullptr);

    // An amount that cannot be read turns saving off and brings up the hint, so it never reaches
    // the matter.
    sheet->valueField()->clear();
    QTest::keyClicks(sheet->valueField(), u"abc"_s);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->valueHint()->isVisible());
    expectPictures(*sheet, u"settlement-override-sheet"_s);

    sheet->valueField()->clear();
    QTest::keyClicks(sheet->valueField(), u"880.00"_s);
    EXPECT_FALSE(sheet->valueHint()->isVisible());
    // The amount is valid now, so the button works, but a read-only matter refuses the write. The
    // sheet must stay open with its refusal showing, or what was typed would be lost.
    model.lifecycle().setReadOnly(true);
    sheet->saveButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->refusal()->isVisible());
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates.value"_s), QString());

    // The same sheet is saved again without retyping, which shows that the refusal kept the
    // amount. The reason was never touched, and it is written along with the value.
    model.lifecycle().setReadOnly(false);
    sheet->saveButton()->click();
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates.value"_s), u"880.00"_s);
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates.reason"_s), u"agreed"_s);
    // A successful write clears the target, and the sheet goes with it, so the sheet pointer must
    // not be used from here on.
    EXPECT_EQ(tab->overrideSheet(), nullptr);
    EXPECT_FALSE(tab->model().overrideTarget().has_value());
}

} // namespace
