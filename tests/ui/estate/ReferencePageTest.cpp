#include "ReferencePageFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "ScreedTestSupport.h"

#include "ui/design/MoneyFields.h"
#include "ui/estate/intestacy/IntestacyCalculatorView.h"
#include "ui/estate/model/DateCalculatorModel.h"
#include "ui/estate/model/EstateSectionModel.h"
#include "ui/estate/model/LegacyInterestModel.h"
#include "ui/estate/reference/MatterEstateSection.h"
#include "ui/estate/reference/ProbateCostsView.h"
#include "ui/estate/reference/ReferenceDateCalculatorCard.h"
#include "ui/estate/reference/ReferenceFirmDataCard.h"
#include "ui/estate/reference/ReferenceLegacyInterestCard.h"
#include "ui/estate/reference/ReferenceParts.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using ReferencePictures::matchesReference;

namespace {

QStringList rowTitles(const ReferenceView &page)
{
    QStringList titles;
    for (int row = 0; row < page.toolList()->count(); ++row)
        titles.append(page.toolList()->item(row)->text());
    return titles;
}

TEST_F(ReferencePageTest, SevenToolsOpenOnProcessingTimesAndRegisterTheirRows)
{
    ReferenceView &page = open();
    EXPECT_EQ(rowTitles(page),
              (QStringList{u"Processing Times"_s, u"Probate Costs"_s, u"Intestacy Distribution"_s, u"Date Calculator"_s,
                           u"Legacy Interest"_s, u"Firm Details"_s, u"Invoice Screeds"_s}));
    EXPECT_EQ(page.selection(), ReferenceTool::processingTimes);
    ASSERT_TRUE(controls.entries().contains(u"reference.tool.intestacyDistribution"_s));
    controls.entries().value(u"reference.tool.intestacyDistribution"_s).invoke();
    EXPECT_EQ(page.selection(), ReferenceTool::intestacyDistribution);
    EXPECT_NE(qobject_cast<IntestacyCalculatorView *>(page.toolContent()), nullptr);
    EXPECT_EQ(page.toolList()->currentRow(), 2);
}

TEST_F(ReferencePageTest, KeptModelsSurviveSwitchesAndVisitsWhileTheOtherCardsStartAfresh)
{
    ReferenceView &page = open();
    page.select(ReferenceTool::probateCosts);
    auto *costs = qobject_cast<ProbateCostsView *>(page.toolContent());
    ASSERT_NE(costs, nullptr);
    QTest::keyClicks(costs->grossValueField()->lineEdit(), u"500000"_s);

    page.select(ReferenceTool::dateCalculator);
    auto *dates = qobject_cast<ReferenceDateCalculatorCard *>(page.toolContent());
    ASSERT_NE(dates, nullptr);
    dates->model().setAddCount(3);
    page.select(ReferenceTool::probateCosts);
    settle();
    costs = qobject_cast<ProbateCostsView *>(page.toolContent());
    EXPECT_EQ(costs->grossValueField()->lineEdit()->text(), u"500,000"_s);
    EXPECT_EQ(control<QLabel>(u"probate_costs.total"_s)->text(), u"$5,475.95"_s);
    page.select(ReferenceTool::dateCalculator);
    EXPECT_EQ(qobject_cast<ReferenceDateCalculatorCard *>(page.toolContent())->model().addCount(), 14);

    // Another visit to the page: it opens on Processing Times, and the quote is still there.
    ReferenceView &again = open();
    EXPECT_EQ(again.selection(), ReferenceTool::processingTimes);
    again.select(ReferenceTool::probateCosts);
    EXPECT_EQ(control<QLabel>(u"probate_costs.total"_s)->text(), u"$5,475.95"_s);
}

TEST_F(ReferencePageTest, BrokenFeeTablesShowUnavailableOnEveryVisit)
{
    makeTools(DataBundle{path(u"empty"_s)});
    for (int visit = 0; visit < 2; ++visit) {
        ReferenceView &page = open();
        page.select(ReferenceTool::probateCosts);
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel *label : page.toolContent()->findChildren<QLabel *>())
                all.append(label->text());
            return all;
        }();
        EXPECT_TRUE(texts.contains(u"Fee tables unavailable"_s));
        EXPECT_EQ(tools->costsViewModel(), nullptr);
    }
}

TEST_F(ReferencePageTest, TheQuoteShowsPlaceholdersThenItsLinesAndCopiesTheTotal)
{
    ReferenceView &page = open();
    page.select(ReferenceTool::probateCosts);
    auto *costs = qobject_cast<ProbateCostsView *>(page.toolContent());
    EXPECT_EQ(costs->findChildren<QWidget *>(u"probate_costs.placeholder"_s).size(), 3);
    EXPECT_EQ(control<QPushButton>(u"probate_costs.export"_s), nullptr);

    QTest::keyClicks(costs->grossValueField()->lineEdit(), u"500000"_s);
    const auto labels = [costs] {
        settle();
        QStringList all;
        for (const MoneyRow *row : costs->resultBlock()->findChildren<MoneyRow *>())
            all.append(row->labelLabel()->text());
        return all;
    };
    EXPECT_EQ(labels(), (QStringList{u"Professional fee"_s, u"GST (10%)"_s, u"Filing fee"_s}));
    EXPECT_TRUE(
        costs->resultBlock()->findChildren<MoneyRow *>().last()->citationLabel()->text().endsWith(u" · GST exempt"_s));
    EXPECT_NE(control<QPushButton>(u"probate_costs.export"_s), nullptr);
    costs->gstToggle()->click();
    EXPECT_EQ(labels(), (QStringList{u"Professional fee"_s, u"Filing fee"_s}));
    costs->gstToggle()->click();

    auto *copy = control<ReferenceParts::CopyButton>(u"probate_costs.copy_total"_s);
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(clipboard.text, u"$5,475.95"_s);
    EXPECT_TRUE(copy->isCopied());
    clock.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(copy->isCopied());
    clock.advance(std::chrono::milliseconds(2));
    EXPECT_FALSE(copy->isCopied());

    costs->grossValueField()->lineEdit()->clear();
    QTest::keyClicks(costs->grossValueField()->lineEdit(), u"12 34"_s);
    EXPECT_TRUE(costs->messageLabel()->isVisibleTo(costs));
    EXPECT_EQ(costs->messageLabel()->text(), u"Enter a valid dollar amount (e.g. 1,234,567.89)"_s);
    settle();
    EXPECT_TRUE(costs->findChildren<QWidget *>(u"probate_costs.placeholder"_s).isEmpty());
}

TEST_F(ReferencePageTest, TheDateCalculatorsDirectionPresetsAndCappedField)
{
    ReferenceView &page = open();
    page.select(ReferenceTool::dateCalculator);
    auto *card = qobject_cast<ReferenceDateCalculatorCard *>(page.toolContent());
    ASSERT_NE(card, nullptr);
    // Fourteen business days after Monday 1 June 2026 pass over the King's Birthday holiday (8 June).
    EXPECT_EQ(card->resultLabel()->text(), u"Monday, 22 June 2026"_s);
    card->directionButton()->click();
    EXPECT_EQ(card->directionButton()->toolTip(), u"Subtracting — click to add"_s);
    EXPECT_EQ(card->countField()->value(), -14);
    control<QPushButton>(u"date_calculator.preset.21"_s)->click();
    EXPECT_EQ(card->model().addCount(), -21);

    auto *typed = card->countField()->findChild<QLineEdit *>();
    ASSERT_NE(typed, nullptr);
    typed->selectAll();
    QTest::keyClicks(typed, u"-99999"_s);
    EXPECT_GE(card->model().addCount(), -DateCalculatorModel::kCountLimit);
    EXPECT_LE(card->countField()->value(), DateCalculatorModel::kCountLimit);

    card->model().setAddBase(PlainDate{2031, 1, 6});
    card->model().setAddCount(5);
    EXPECT_TRUE(card->addWarning()->isVisibleTo(card));
    control<QPushButton>(u"date_calculator.mode.calendar"_s)->click();
    EXPECT_FALSE(card->addWarning()->isVisibleTo(card));

    // The two modes are read out as one picker with its title.
    QAccessibleInterface *mode =
        QAccessible::queryAccessibleInterface(control<QPushButton>(u"date_calculator.mode.calendar"_s));
    ASSERT_TRUE(mode && mode->parent());
    EXPECT_EQ(mode->text(QAccessible::Name), u"Calendar days"_s);
    EXPECT_EQ(mode->parent()->text(QAccessible::Name), u"Day type"_s);
}

TEST_F(ReferencePageTest, TheNumberAndDateBoxesAreRegisteredAsTheWidgetsTheKeyboardReaches)
{
    ReferenceView &page = open();
    // The year's last digit, one lower (or 1 for 0).
    const auto otherDigit = [](const QString &text) {
        const QChar last = text.back();
        return last == u'0' ? u'1' : QChar(last.unicode() - 1);
    };
    struct Case
    {
        ReferenceTool tool;
        const char *id;
        std::function<QString(const QString &before)> typed;
        std::function<QString(const QString &before)> after; // what the box reads then
    };
    const std::vector<Case> cases{
        {ReferenceTool::dateCalculator, "date_calculator.count", [](const QString &) { return u"0"_s; },
         [](const QString &before) -> QString { return before + u"0"_s; }},
        {ReferenceTool::intestacyDistribution, "intestacy.death_date",
         [&otherDigit](const QString &before) -> QString { return u"\b"_s + otherDigit(before); },
         [&otherDigit](const QString &before) -> QString { return before.chopped(1) + otherDigit(before); }},
    };
    for (const Case &step : cases) {
        page.select(step.tool);
        const QString id = QLatin1String(step.id);
        auto *box = control<QAbstractSpinBox>(id);
        ASSERT_NE(box, nullptr) << step.id;
        box->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(box->window()->focusWidget(), box) << step.id;

        const std::optional<TestControlEntry> entry = controls.entry(id);
        ASSERT_TRUE(entry && entry->access.type) << step.id;
        const QString before = entry->access.read().text.value_or(QString());
        EXPECT_EQ(before, box->text()) << step.id;
        ASSERT_FALSE(before.isEmpty()) << step.id;
        entry->access.type(step.typed(before));
        EXPECT_EQ(entry->access.read().text, step.after(before)) << step.id;
        if (auto *calculator = qobject_cast<ReferenceDateCalculatorCard *>(page.toolContent())) {
            EXPECT_EQ(calculator->model().addCount(), before.toInt() * 10);
        }
    }
}

TEST_F(ReferencePageTest, TheFirmCardCountsActiveMattersAndFollowsTheIndex)
{
    ReferenceView &page = open();
    page.select(ReferenceTool::firmDetails);
    auto *card = qobject_cast<ReferenceFirmDataCard *>(page.toolContent());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->lines(), QStringList{u"No matters indexed yet."_s});
    index(u"Wills"_s, true);
    EXPECT_EQ(card->lines(), QStringList{u"No matters indexed yet."_s});
    index(u"A"_s);
    for (int count = 0; count < 7; ++count)
        index(u"B"_s);
    EXPECT_EQ(card->lines(), (QStringList{u"8 matters on file"_s, u"B|7|88%"_s, u"A|1|13%"_s}));
}

// The Estate tab over a matter of plain values (the workspace model's part is its own tests').
class EstateTabTest : public ReferencePageTest
{
protected:
    std::unique_ptr<MatterEstateSection> openEstate()
    {
        model = std::make_unique<EstateSectionModel>(
            EstateSectionModel::Matter{.formData = [this] { return values; },
                                       .institutions = [this] { return institutions; },
                                       .hasEstateDistribution = [] { return true; },
                                       .syncEntitlements = [] {},
                                       .updateField =
                                           [this](const QString &key, const QString &value) {
                                               values.insert(key, value);
                                               model->recompute();
                                           }},
            clock);
        auto section = std::make_unique<MatterEstateSection>(*model, screen);
        section->resize(760, 1000);
        section->show();
        return section;
    }

    QHash<QString, QString> values{{u"property.value_at_death"_s, u"800000"_s},
                                   {u"beneficiary1.full_name"_s, u"Ann Lee"_s},
                                   {u"beneficiary1.share"_s, u"Daughter"_s},
                                   {u"beneficiary2.full_name"_s, u"Ben Lee"_s}};
    QList<MatterInstitution> institutions;
    std::unique_ptr<EstateSectionModel> model;
};

MatterInstitution valued(const QString &name, const QString &value, bool liability)
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.valueAtDeath = value;
    made.isLiability = liability;
    return made;
}

TEST_F(EstateTabTest, TypedFiguresDivideTheResidueAndUnevenSharesWarn)
{
    institutions = {valued(u"Harbour Bank"_s, u"12,500"_s, false), valued(u"Card"_s, u"3000"_s, true)};
    auto section = openEstate();
    QTest::keyClicks(section->adminCostsField(), u"9500"_s);
    QTest::keyClicks(section->legaciesField(), u"50000"_s);
    QTest::keyClicks(section->shareField(1), u"60"_s);
    QTest::keyClicks(section->shareField(2), u"30"_s);
    EXPECT_EQ(values.value(u"estate.admin_costs"_s), u"9500"_s);
    EXPECT_EQ(values.value(u"beneficiary2.share_percent"_s), u"30"_s);
    EXPECT_EQ(section->shownText(u"residue"_s), u"$750,000.00"_s);
    EXPECT_EQ(section->shownText(u"beneficiary.1"_s), u"$450,000.00"_s);
    EXPECT_EQ(section->shownText(u"shares_total"_s), u"90.00%"_s);
    QLabel *warning = nullptr;
    for (QLabel *label : section->findChildren<QLabel *>()) {
        if (label->text().startsWith(u"Shares don't total 100%"_s))
            warning = label;
    }
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisibleTo(section.get()));
    // The field being typed in kept its place throughout.
    EXPECT_EQ(section->shareField(2)->text(), u"30"_s);
}

TEST_F(ReferencePageTest, EachToolIsGivenTheHeightItNeedsAtTheWidthItIsLaidOutAt)
{
    // The invoice wording's note wraps onto a second line at the width the page asks for, and not at the
    // whole pane's: measured at the one and laid out at the other, the page came out short where it is
    // taller than the pane.
    writeFile(u"templates/_Invoicing/invoice_screeds.json"_s, bytes(validScreedLibrary()));
    ReferenceView &page = open();
    page.resize(1100, 400);
    for (const ReferenceTool tool : allReferenceTools()) {
        SCOPED_TRACE(referenceToolTitle(tool).toStdString());
        page.select(tool);
        if (tool == ReferenceTool::invoiceScreeds) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return tools->screedEditorViewModel()->isLoaded(); }, 30'000));
        }
        QCoreApplication::sendPostedEvents();
        QWidget *content = page.toolContent();
        if (content->hasHeightForWidth()) {
            EXPECT_GE(content->height(), content->heightForWidth(content->width()));
        }
    }
}

TEST_F(ReferencePageTest, ReferencePictures)
{
    const auto picture = [](QWidget &widget, const QString &name, int width) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A card without wrapping text has no height for a width: it takes the height it asks for.
        const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
        widget.setFixedSize(width, height);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        EXPECT_TRUE(matchesReference(renderInAppearance(widget, name, RenderAppearance::light), name + u"-light"_s));
        EXPECT_TRUE(matchesReference(renderInAppearance(widget, name, RenderAppearance::dark), name + u"-dark"_s));
    };
    index(u"Probate"_s);
    index(u"Probate"_s);
    index(u"Conveyancing"_s);

    makeTools();
    tools->makeCostsViewModel();
    auto costs = std::make_unique<ProbateCostsView>(*tools->costsViewModel(), clipboard, screen);
    costs->show();
    picture(*costs, u"reference-probate-empty"_s, 720);
    tools->costsViewModel()->setMatterReference(u"2025-00002"_s);
    tools->costsViewModel()->setEstateValueText(u"500,000"_s);
    tools->costsViewModel()->recalculate();
    picture(*costs, u"reference-probate-quote"_s, 720);
    costs.reset();

    auto dates = std::make_unique<ReferenceDateCalculatorCard>(clipboard, screen);
    dates->show();
    picture(*dates, u"reference-date-calculator"_s, 720);

    auto legacy = std::make_unique<ReferenceLegacyInterestCard>(clipboard, screen);
    legacy->model().setAmountText(u"10,000"_s);
    legacy->model().setDateOfDeath(PlainDate{2024, 3, 10});
    legacy->model().setPaymentDate(PlainDate{2025, 5, 9});
    legacy->show();
    picture(*legacy, u"reference-legacy-interest"_s, 720);

    auto firm = std::make_unique<ReferenceFirmDataCard>(*search);
    firm->show();
    picture(*firm, u"reference-firm-data"_s, 720);

    open();
    view->setFixedSize(1100, 760);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    EXPECT_TRUE(matchesReference(renderInAppearance(*view, u"reference-page"_s, RenderAppearance::light),
                                 u"reference-page-light"_s));
    EXPECT_TRUE(matchesReference(renderInAppearance(*view, u"reference-page"_s, RenderAppearance::dark),
                                 u"reference-page-dark"_s));
}

TEST_F(EstateTabTest, ReferencePictures)
{
    institutions = {valued(u"Harbour Bank"_s, u"12,500"_s, false), valued(u"Card"_s, u"3000"_s, true)};
    values.insert(u"estate.admin_costs"_s, u"9,500"_s);
    values.insert(u"estate.legacies_total"_s, u"50000"_s);
    values.insert(u"beneficiary1.share_percent"_s, u"60"_s);
    values.insert(u"beneficiary2.share_percent"_s, u"40"_s);
    values.insert(u"deceased.date_of_death"_s, u"2024-02-29"_s);
    auto section = openEstate();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    section->setFixedSize(760, 1000);
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    EXPECT_TRUE(matchesReference(renderInAppearance(*section, u"estate-tab"_s, RenderAppearance::light),
                                 u"estate-tab-light"_s));
    EXPECT_TRUE(
        matchesReference(renderInAppearance(*section, u"estate-tab"_s, RenderAppearance::dark), u"estate-tab-dark"_s));
}

} // namespace
