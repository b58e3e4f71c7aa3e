#include "IntestacyCalculatorFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/MoneyFields.h"
#include "ui/estate/intestacy/IntestacyIssueTreeView.h"
#include "ui/estate/intestacy/IntestacyReveal.h"
#include "ui/estate/intestacy/IntestacySpouseBlock.h"
#include "ui/estate/model/IntestacyIssueTreeEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ReferencePictures::matchesReference;

namespace {

void addChild(IntestacyCalculatorView &view, const QString &name)
{
    view.findChild<QPushButton *>(u"intestacy.add_alive_child"_s)->click();
    QTest::keyClicks(view.findChild<QLineEdit *>(u"intestacy.name"_s), name);
    view.findChild<QPushButton *>(u"intestacy.add"_s)->click();
}

} // namespace

TEST_F(IntestacyCalculatorTest, TypingTheEstateAndAddingChildrenShowsTheirShares)
{
    IntestacyCalculatorView &card = open();
    EXPECT_FALSE(card.resultsBlock()->isVisibleTo(&card));
    QTest::keyClicks(card.estateField()->lineEdit(), u"900000"_s);
    EXPECT_EQ(model->estateText(), u"900,000"_s);
    addChild(card, u"Ben"_s);
    addChild(card, u"Cleo"_s);
    EXPECT_TRUE(card.resultsBlock()->isVisibleTo(&card));
    EXPECT_EQ(control<QWidget>(u"intestacy.results"_s)->accessibleDescription().count(u"$450,000.00"_s), 2);
    EXPECT_TRUE(card.fallbackBlock()->isVisibleTo(&card));

    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    QTest::keyClick(control<QLineEdit>(u"intestacy.spouse_name"_s), Qt::Key_Return);
    EXPECT_FALSE(card.fallbackBlock()->isVisibleTo(&card));
    EXPECT_TRUE(control<QWidget>(u"intestacy.results"_s)
                    ->accessibleDescription()
                    .contains(u"Statutory legacy or interest data unavailable for this death date."_s));
    control<QCheckBox>(u"intestacy.spouse.0.disclaimed"_s)->click();
    EXPECT_TRUE(card.fallbackBlock()->isVisibleTo(&card));
}

TEST_F(IntestacyCalculatorTest, WithOneSpouseANewChildsOtherParentIsASwitchedOnToggle)
{
    IntestacyCalculatorView &card = open();
    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    card.spouseBlock()->commitNewSpouse();
    addChild(card, u"Ben"_s);
    auto *toggle = control<QCheckBox>(u"intestacy.line.0.other_parent"_s);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), u"Other parent is Ada"_s);
    EXPECT_TRUE(toggle->isChecked());

    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Bea"_s);
    card.spouseBlock()->commitNewSpouse();
    EXPECT_TRUE(control<QCheckBox>(u"intestacy.multiple_spouses"_s)->isVisibleTo(&card));
    addChild(card, u"Cleo"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both lines now choose from two spouses: the first keeps its spouse, the new one starts at another.
    auto *first = control<QComboBox>(u"intestacy.line.0.other_parent"_s);
    auto *second = control<QComboBox>(u"intestacy.line.1.other_parent"_s);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->currentText(), u"Ada"_s);
    EXPECT_EQ(second->currentText(), u"Other / earlier partner"_s);
}

TEST_F(IntestacyCalculatorTest, AFutureDateOfDeathShowsTheValidationPanel)
{
    IntestacyCalculatorView &card = open();
    model->setEstateText(u"900"_s);
    card.deathDateField()->setDate(clock.now().date().addDays(2));
    EXPECT_TRUE(card.validationPanel()->isVisibleTo(&card));
    EXPECT_FALSE(card.resultsBlock()->isVisibleTo(&card));
}

TEST_F(IntestacyCalculatorTest, AFailedExportIsShownInAnAlert)
{
    IntestacyCalculatorView &card = open();
    model->setEstateText(u"900"_s);
    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    card.spouseBlock()->commitNewSpouse();
    writeFile(u"blocker"_s, "x");
    control(u"intestacy.export"_s)->click();
    ASSERT_TRUE(dialogs.answerFilePanel({path(u"blocker/out.pdf"_s)}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.openAlertCount() == 1; }, 30000));
    EXPECT_EQ(dialogs.alerts().first().title, u"Couldn't export the distribution"_s);
    dialogs.answerAlert(0);
    EXPECT_TRUE(model->exportError().isEmpty());
}

TEST_F(IntestacyCalculatorTest, BlocksFoldAndRiseOnlyWhenMotionIsWelcome)
{
    // The fallback block leaves and comes back as a spouse is added and then disclaims.
    const auto ghosts = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChildren<QLabel *>(u"intestacy.leaving_block"_s).size();
    };
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        motion.setReduceMotion(reduce);
        IntestacyCalculatorView &card = open();
        card.spouseBlock()->openAddRow();
        QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
        card.spouseBlock()->commitNewSpouse();
        // Gone from the card at once either way; with motion a picture of it folds away in its place.
        EXPECT_FALSE(card.fallbackBlock()->isVisibleTo(&card));
        EXPECT_EQ(card.fallbackReveal()->animation() != nullptr, !reduce);
        EXPECT_EQ(ghosts(), reduce ? 0 : 1);
        card.fallbackReveal()->settle();
        EXPECT_EQ(card.fallbackReveal()->animation(), nullptr);
        EXPECT_EQ(ghosts(), 0);

        control<QCheckBox>(u"intestacy.spouse.0.disclaimed"_s)->click();
        EXPECT_TRUE(card.fallbackBlock()->isVisibleTo(&card));
        EXPECT_EQ(card.fallbackReveal()->animation() != nullptr, !reduce);
        EXPECT_EQ(card.fallbackBlock()->findChildren<EffectLayer *>().size(), reduce ? 0 : 1);
        card.fallbackReveal()->settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.fallbackBlock()->findChildren<EffectLayer *>().isEmpty());
    }
}

// Reference pictures of the calculator, light and dark.
TEST_F(IntestacyCalculatorTest, ReferencePictures)
{
    const auto picture = [this](const QString &name) {
        QCoreApplication::sendPostedEvents();
        view->setFixedSize(720, view->layout()->totalHeightForWidth(720));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        const QString stem = u"intestacy-"_s + name;
        EXPECT_TRUE(matchesReference(renderInAppearance(*view, stem, RenderAppearance::light), stem + u"-light"_s));
        EXPECT_TRUE(matchesReference(renderInAppearance(*view, stem, RenderAppearance::dark), stem + u"-dark"_s));
    };
    const IssueListAddress children;
    // The pictures show the card at rest.
    motion.setReduceMotion(true);
    open();
    picture(u"empty"_s);

    model->setEstateText(u"900,000"_s);
    IntestacyIssueTreeEditor(*model).addLine(children, IntestacyIssueTreeEditor::AddKind::alive, u"Ben"_s, {});
    IntestacyIssueTreeEditor(*model).addLine(children, IntestacyIssueTreeEditor::AddKind::alive, u"Cleo"_s, {});
    picture(u"computed"_s);

    model->setIndigenousDistribution(IndigenousDistributionStatus::applicationOrNoticePending);
    model->recompute();
    picture(u"paused"_s);

    model->setIndigenousDistribution(IndigenousDistributionStatus::none);
    view->spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    view->spouseBlock()->commitNewSpouse();
    picture(u"refused"_s);

    model->setDeathDate(IntestacyDistributionViewModel::startOfSydneyDay(clock.now().date().addDays(3)));
    model->recompute();
    picture(u"validation"_s);

    open([]() -> tl::expected<IntestacyDataPack, ReferenceDataError> {
        return tl::unexpected(ReferenceDataError{ReferenceDataError::Kind::fileNotFound, u"cpi"_s, {}});
    });
    model->setEstateText(u"900,000"_s);
    model->recompute();
    picture(u"data-missing"_s);
}
