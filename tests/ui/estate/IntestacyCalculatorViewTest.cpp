/*
 * Drives the calculator card with clicks, keystrokes and direct model calls, then checks the
 * model, the visible blocks, the accessible text and the drawn pictures. Animations are not waited
 * for: a test checks whether one has started and then calls settle to bring it to its end. Posted
 * events and deferred deletions are flushed by hand, because new rows need laying out and widgets
 * awaiting deletion can still be found by name. Three tests repeat their steps with reduced motion
 * and with motion, and expect the same state at rest.
 */
#include "IntestacyCalculatorFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/MoneyFields.h"
#include "ui/design/RollingFigureLabel.h"
#include "ui/estate/intestacy/IntestacyIssueTreeView.h"
#include "ui/estate/intestacy/IntestacyMotion.h"
#include "ui/estate/intestacy/IntestacyResultsView.h"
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
#include <QToolButton>
#include <QVariantAnimation>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ReferencePictures::matchesReference;

namespace {

// Works on the top-level list of children only. Nested and sibling editors use longer object
// names, such as intestacy.line.0.descendants.name, so these exact names don't reach them.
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
    // Two children and no spouse split 900,000 equally, so 450,000 has to appear twice in the text
    // read out for the results.
    EXPECT_EQ(control<QWidget>(u"intestacy.results"_s)->accessibleDescription().count(u"$450,000.00"_s), 2);
    EXPECT_TRUE(card.fallbackBlock()->isVisibleTo(&card));

    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    QTest::keyClick(control<QLineEdit>(u"intestacy.spouse_name"_s), Qt::Key_Return);
    // The fallback block depends on there being a spouse who takes: it shows with children alone,
    // goes when Ada is added, and returns below once she disclaims.
    EXPECT_FALSE(card.fallbackBlock()->isVisibleTo(&card));
    // With a spouse and children the calculation needs a price index figure that the test data
    // doesn't have, so the results give that reason. The children-only split above worked with the
    // same data.
    EXPECT_TRUE(control<QWidget>(u"intestacy.results"_s)
                    ->accessibleDescription()
                    .contains(u"The price index in use has no December 2005 figure"_s));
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
    // The same object name belongs to a check box while there is one spouse and to a combo box
    // once there are two, so the widget type asked for is part of the check.
    auto *toggle = control<QCheckBox>(u"intestacy.line.0.other_parent"_s);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), u"Other parent is Ada"_s);
    EXPECT_TRUE(toggle->isChecked());

    card.spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Bea"_s);
    card.spouseBlock()->commitNewSpouse();
    EXPECT_TRUE(control<QCheckBox>(u"intestacy.multiple_spouses"_s)->isVisibleTo(&card));
    addChild(card, u"Cleo"_s);
    // Controls replaced through deferred deletion can be found until that event is delivered.
    // Flushing it here keeps the lookups below from returning an outdated combo box with the same
    // name.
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
    // The date is counted from the fixture's fake clock, so the result doesn't depend on the day
    // the test runs.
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
    // An ordinary file stands where the export path needs a folder, so blocker/out.pdf can't be
    // created and the export has to fail.
    writeFile(u"blocker"_s, "x");
    control(u"intestacy.export"_s)->click();
    ASSERT_TRUE(dialogs.answerFilePanel({path(u"blocker/out.pdf"_s)}));
    // The failure may arrive later through the event loop, so the test keeps it turning for up to
    // 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.openAlertCount() == 1; }, 30000));
    EXPECT_EQ(dialogs.alerts().first().title, u"Couldn't export the distribution"_s);
    dialogs.answerAlert(0);
    // Answering the alert must also clear the error held by the model.
    EXPECT_TRUE(model->exportError().isEmpty());
}

TEST_F(IntestacyCalculatorTest, BlocksFoldAndRiseOnlyWhenMotionIsWelcome)
{
    // The fallback block leaves and comes back as a spouse is added and then disclaims.
    const auto ghosts = [this] {
        // Pictures already given up for deletion would otherwise still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The card's own: the spouse block's add row folds away in the spouse block.
        return view->fallbackBlock()
            ->parentWidget()
            ->findChildren<QLabel *>(u"intestacy.leaving_block"_s, Qt::FindDirectChildrenOnly)
            .size();
    };
    // Each pass opens a new card, so no spouse or animation carries over from the pass before.
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        motion.setReduceMotion(reduce);
        IntestacyCalculatorView &card = open();
        card.spouseBlock()->openAddRow();
        QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
        card.spouseBlock()->commitNewSpouse();
        // Gone from the card at once either way; with motion a picture of it folds away in its place.
        EXPECT_FALSE(card.fallbackBlock()->isVisibleTo(&card));
        // Both sides are booleans: with reduced motion no animation may exist, with motion there
        // must be one. The same form is used for the checks further down.
        EXPECT_EQ(card.fallbackReveal()->animation() != nullptr, !reduce);
        EXPECT_EQ(ghosts(), reduce ? 0 : 1);
        card.fallbackReveal()->settle();
        EXPECT_EQ(card.fallbackReveal()->animation(), nullptr);
        EXPECT_EQ(ghosts(), 0);

        control<QCheckBox>(u"intestacy.spouse.0.disclaimed"_s)->click();
        EXPECT_TRUE(card.fallbackBlock()->isVisibleTo(&card));
        EXPECT_EQ(card.fallbackReveal()->animation() != nullptr, !reduce);
        // On its return the block carries one effect layer inside it while it is animated, where
        // on leaving it was replaced by a picture beside it.
        EXPECT_EQ(card.fallbackBlock()->findChildren<EffectLayer *>().size(), reduce ? 0 : 1);
        card.fallbackReveal()->settle();
        // The layer may only be marked for deletion by settle, so deletions are delivered before
        // checking that none is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.fallbackBlock()->findChildren<EffectLayer *>().isEmpty());
    }
}

TEST_F(IntestacyCalculatorTest, EditorsRowsComeAndGoAsTheMotionPreferenceAllows)
{
    // Climbs from an add button to the nearest issue editor around it. For a button in a nested
    // list that is the nested editor, not the top-level one. The result is null if the button or
    // such a parent is missing, which the ASSERT in the loop catches.
    const auto editorOf = [this](const QString &addButton) {
        QObject *holder = control(addButton);
        while (holder && !qobject_cast<IntestacyIssueTreeView *>(holder))
            holder = holder->parent();
        return static_cast<IntestacyIssueTreeView *>(holder);
    };
    const auto type = [this](const QString &field, const QString &name) {
        QTest::keyClicks(control<QLineEdit>(field), name);
    };
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        motion.setReduceMotion(reduce);
        IntestacyCalculatorView &card = open();
        IntestacySpouseBlock *spouses = card.spouseBlock();
        IntestacyIssueTreeView *issue = card.issueEditor();
        struct Step
        {
            const char *what;
            std::function<void()> act;
            std::function<QWidget *()> editor; // the editor whose rows move; nested ones appear on the way
            std::function<bool()> done;
            bool leaves; // a row or the add row leaves a picture of itself while motion is welcome
        };
        const Step steps[] = {
            {"open the spouse row", [&] { spouses->openAddRow(); }, [&] { return spouses; },
             [&] { return spouses->isAdding(); }, true /* the "no spouse" note */},
            {"add a spouse",
             [&] {
                 type(u"intestacy.spouse_name"_s, u"Ada"_s);
                 spouses->commitNewSpouse();
             },
             [&] { return spouses; }, [&] { return model->spouses().size() == 1 && !spouses->isAdding(); }, true},
            {"remove the spouse", [&] { control<QToolButton>(u"intestacy.spouse.0.remove"_s)->click(); },
             [&] { return spouses; }, [&] { return model->spouses().isEmpty(); }, true},
            {"open the issue row", [&] { control(u"intestacy.add_predeceased"_s)->click(); }, [&] { return issue; },
             [&] { return control<QLineEdit>(u"intestacy.name"_s)->isVisibleTo(&card); }, false},
            {"add a predeceased line",
             [&] {
                 type(u"intestacy.name"_s, u"Dan"_s);
                 control(u"intestacy.add"_s)->click();
             },
             [&] { return issue; }, [&] { return model->issue().size() == 1; }, true},
            {"add a grandchild",
             [&] {
                 control(u"intestacy.line.0.descendants.add_alive_child"_s)->click();
                 type(u"intestacy.line.0.descendants.name"_s, u"Eve"_s);
                 control(u"intestacy.line.0.descendants.add"_s)->click();
             },
             [&] { return editorOf(u"intestacy.line.0.descendants.add_alive_child"_s); },
             [&] { return model->issue().first().descendants.size() == 1; }, true},
            {"remove the predeceased line with its grandchild",
             [&] { control<QToolButton>(u"intestacy.line.0.remove"_s)->click(); }, [&] { return issue; },
             [&] { return model->issue().isEmpty(); }, true},
            {"add a sibling",
             [&] {
                 control(u"intestacy.siblings.add_alive_child"_s)->click();
                 type(u"intestacy.siblings.name"_s, u"Fay"_s);
                 control(u"intestacy.siblings.add"_s)->click();
             },
             [&] { return editorOf(u"intestacy.siblings.add_alive_child"_s); },
             [&] { return model->siblings().size() == 1; }, true},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            // The turn of the event loop after a user's action: new rows are shown and laid out.
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(step.done());
            // The card's own blocks (the fallback block comes back with the spouse's removal) settle too.
            card.fallbackReveal()->settle();
            // Looked up after the action, because the nested editor for Eve exists only once Dan's
            // line has been added.
            QWidget *editor = step.editor();
            ASSERT_NE(editor, nullptr);
            // Only a direct child counts, so the motion of an editor nested inside this one isn't
            // taken by mistake.
            IntestacyMotion *moves = editor->findChild<IntestacyMotion *>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(moves, nullptr);
            const auto pictures = [editor] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return editor->findChildren<QLabel *>(u"intestacy.leaving_block"_s).size();
            };
            // With motion each step must start at least one animation, even the one that leaves no
            // picture.
            EXPECT_EQ(moves->animations().isEmpty(), reduce);
            // Opening the issue row is the case with leaves set to false: it animates but no
            // picture of an old row may appear.
            EXPECT_EQ(pictures() > 0, !reduce && step.leaves);
            moves->settle();
            EXPECT_TRUE(moves->animations().isEmpty());
            EXPECT_EQ(pictures(), 0);
            EXPECT_TRUE(editor->findChildren<EffectLayer *>().isEmpty());
        }
        // The same rows at rest either way.
        EXPECT_FALSE(spouses->isAdding());
        // Dan's line is gone, so the lookup gives null, while Fay's row is found under the
        // siblings' own prefix.
        EXPECT_EQ(control<QToolButton>(u"intestacy.line.0.remove"_s), nullptr);
        EXPECT_NE(control<QToolButton>(u"intestacy.siblings.line.0.remove"_s), nullptr);
    }
}

TEST_F(IntestacyCalculatorTest, ARemovedRowFoldsAwayWhereItStood)
{
    IntestacyCalculatorView &card = open();
    for (const QString &name : {u"Ben"_s, u"Cleo"_s, u"Dan"_s})
        addChild(card, name);
    // Lays the three rows out first, so that the removed one has a real position for its picture
    // to take.
    QCoreApplication::sendPostedEvents();
    control<QToolButton>(u"intestacy.line.1.remove"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    const auto row = [this](int line) {
        return control<QToolButton>(u"intestacy.line.%1.remove"_s.arg(line))->parentWidget();
    };
    auto *picture = card.issueEditor()->findChild<QLabel *>(u"intestacy.leaving_block"_s);
    ASSERT_NE(picture, nullptr);
    // After Cleo's removal the lines are renumbered: Ben is row 0 and Dan is row 1. The picture of
    // Cleo's row must lie between them.
    EXPECT_GT(picture->y(), row(0)->y());
    EXPECT_LT(picture->y(), row(1)->y());
}

TEST_F(IntestacyCalculatorTest, TheEstateRollsToItsNewFigureAsTheMotionPreferenceAllows)
{
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        motion.setReduceMotion(reduce);
        IntestacyCalculatorView &card = open();
        model->setEstateText(u"900,000"_s);
        addChild(card, u"Ben"_s);
        // Ends the reveal of the results block, so that the only animation looked at from here on
        // is the one on the total.
        card.resultsReveal()->settle();
        // A distribution that appears shows its estate at once.
        RollingFigureLabel *total = card.resultsView()->totalLabel();
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->text(), u"$900,000.00"_s);
        EXPECT_EQ(total->animation(), nullptr);

        struct Change
        {
            const char *what;
            std::function<void()> act;
            QString figure;
            bool rolls;
        };
        // The changes run in order on one card. Typing 1 after 900,000 gives the digits 9000001,
        // shown as $9,000,001.00. The reference text triggers a recompute with the same estate, so
        // nothing may roll. The last change replaces the whole entry.
        const Change changes[] = {
            {"a digit typed", [&] { QTest::keyClick(card.estateField()->lineEdit(), Qt::Key_1); }, u"$9,000,001.00"_s,
             true},
            {"a recompute that leaves the estate", [&] { QTest::keyClicks(card.referenceField(), u"REF"_s); },
             u"$9,000,001.00"_s, false},
            {"a shorter estate",
             [&] {
                 // Selecting all makes the first key replace the old figure; without it 450 would
                 // be added to the digits already there.
                 card.estateField()->lineEdit()->selectAll();
                 QTest::keyClicks(card.estateField()->lineEdit(), u"450"_s);
             },
             u"$450.00"_s, true},
        };
        for (const Change &change : changes) {
            SCOPED_TRACE(change.what);
            change.act();
            QCoreApplication::sendPostedEvents();
            // Fetched again after every change, since a recompute may have put a new label in
            // place of the old one.
            total = card.resultsView()->totalLabel();
            ASSERT_NE(total, nullptr);
            // The new figure is read at once; only its drawing moves, and that only with motion.
            EXPECT_EQ(total->text(), change.figure);
            EXPECT_EQ(total->animation() != nullptr, change.rolls && !reduce);
            if (total->animation()) {
                // Moves the animation to its midpoint without waiting, so that grab draws a figure
                // on its way between two values.
                total->animation()->setCurrentTime(total->animation()->totalDuration() / 2);
                EXPECT_FALSE(total->grab().isNull());
            }
            total->settle();
            EXPECT_EQ(total->animation(), nullptr);
        }
    }
}

// Reference pictures of the calculator, light and dark.
TEST_F(IntestacyCalculatorTest, ReferencePictures)
{
    // Brings the card to a steady state before drawing it. Posted events are handled first so the
    // layout is current when its height is asked for, and widgets awaiting deletion are removed so
    // they can't show in the picture.
    const auto picture = [this](const QString &name) {
        QCoreApplication::sendPostedEvents();
        // The width stays at 720 and the height follows the content, so a card with more rows
        // gives a taller picture.
        view->setFixedSize(720, view->layout()->totalHeightForWidth(720));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A focused field would draw its focus frame or text cursor, which could differ between
        // runs.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        const QString stem = u"intestacy-"_s + name;
        // The name "empty" is compared with intestacy-empty-light and intestacy-empty-dark.
        EXPECT_TRUE(matchesReference(renderInAppearance(*view, stem, RenderAppearance::light), stem + u"-light"_s));
        EXPECT_TRUE(matchesReference(renderInAppearance(*view, stem, RenderAppearance::dark), stem + u"-dark"_s));
    };
    const IssueListAddress children;
    // The pictures show the card at rest.
    motion.setReduceMotion(true);
    // One card passes through the states from here to "validation", each built on what the one
    // before left in the model, so changing an early step alters the later pictures too.
    open();
    picture(u"empty"_s);

    model->setEstateText(u"900,000"_s);
    IntestacyIssueTreeEditor(*model).addLine(children, IntestacyIssueTreeEditor::AddKind::alive, u"Ben"_s, {});
    IntestacyIssueTreeEditor(*model).addLine(children, IntestacyIssueTreeEditor::AddKind::alive, u"Cleo"_s, {});
    picture(u"computed"_s);

    model->setIndigenousDistribution(IndigenousDistributionStatus::applicationOrNoticePending);
    model->recompute();
    picture(u"paused"_s);

    // Lifts the pause before Ada is added. With her and the two children, the missing price index
    // figure is what makes the calculation refuse, as in the first test.
    model->setIndigenousDistribution(IndigenousDistributionStatus::none);
    view->spouseBlock()->openAddRow();
    QTest::keyClicks(control<QLineEdit>(u"intestacy.spouse_name"_s), u"Ada"_s);
    view->spouseBlock()->commitNewSpouse();
    picture(u"refused"_s);

    // Three days after the fake clock's date, so the death lies in the future and the card shows
    // its validation state.
    model->setDeathDate(IntestacyDistributionViewModel::startOfSydneyDay(clock.now().date().addDays(3)));
    model->recompute();
    picture(u"validation"_s);

    // Opens a new card whose loader fails with a missing "cpi" file. The new model has nothing of
    // the earlier states, so the estate is entered again before the recompute.
    open([]() -> tl::expected<IntestacyDataPack, ReferenceDataError> {
        return tl::unexpected(ReferenceDataError{ReferenceDataError::Kind::fileNotFound, u"cpi"_s, {}});
    });
    model->setEstateText(u"900,000"_s);
    model->recompute();
    picture(u"data-missing"_s);
}
