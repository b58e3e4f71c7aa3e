/*
 * Drives MatterFormView as a person would, by keys, clicks and focus, and checks what reaches the
 * store, the undo stack and the focused field. The fixture joins view and store: an edit runs from
 * a row's editor through the commit callback into the store, and an undo returns through
 * undoRestore. Time is a fake clock, so delayed work happens when a test calls settle(), and
 * checks placed before that call test what must be immediate. The long-form tests build a bigger
 * form inside a real window, because Tab order and stepwise building need one.
 */
#include "FormFixture.h"

#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "templates/FormFieldModel.h"
#include "templates/FormSectionModel.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/FormSectionView.h"
#include "ui/workspace/forms/MatterFormView.h"
#include "ui/workspace/forms/WorkflowTabButton.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One edit as the view reported it. The defaulted comparison lets a test compare a whole list of
// commits, including their source, in one expectation.
struct Commit
{
    QString key;
    QString value;
    MutationSource source;
    bool operator==(const Commit &) const = default;
};

// A form over the staged fixture whose edits go into its store, recorded on the way.
class MatterFormViewTest : public ::testing::Test
{
protected:
    explicit MatterFormViewTest(const FieldValues &values = {}) : m_form(values) { }

    // Builds and shows a view over the fixture's store. The caller keeps the defaults and the undo
    // stack alive for as long as the view, since both are passed as plain pointers.
    std::unique_ptr<MatterFormView> make(bool showTabBar, UserDefaults *defaults = nullptr,
                                         QUndoStack *undoStack = nullptr)
    {
        // Taken at the moment of the call and captured by the callbacks below, so the store must
        // be in its final place before make() runs.
        FormStore *store = m_form.store.get();
        FormEditing editing;
        editing.commit = [this, store](const QString &key, const QString &value, MutationSource source) {
            // Recorded before the store is updated, so m_commits holds what the view asked for,
            // whatever the store then makes of it.
            m_commits.append({key, value, source});
            store->updateValue(value, key, source);
        };
        editing.queryUserEdited = [store](const QString &key) { return store->userEditedKeys().contains(key); };
        editing.undoRestore = [store](const QString &key, const QString &value, bool wasUserEdited) {
            // Restores the old value together with its user-edited mark, so that undoing a first
            // edit leaves the key unmarked. It does not go through commit and so adds nothing to
            // m_commits.
            store->setValue(value, key, wasUserEdited);
        };
        editing.undoStack = undoStack;
        editing.controls = &m_controls;
        editing.controlPrefix = QStringLiteral("form.");
        MatterFormView::Options options;
        options.showTabBar = showTabBar;
        options.defaults = defaults;
        auto view = std::make_unique<MatterFormView>(*store, options, editing, m_form.clock);
        view->resize(800, 600);
        // Focus can be given just to a visible widget, so a view that was not shown would fail the
        // focus tests.
        view->show();
        return view;
    }

    // Lets work that is due within 400 ms run at once by moving the fake clock; no real time
    // passes.
    void settle() { m_form.clock.advance(std::chrono::milliseconds(400)); }
    QString value(const char *key) const { return m_form.store->values().value(QString::fromUtf8(key)); }
    FormSectionModel *section(int index) const { return m_form.store->sections().at(index); }

    StagedForm m_form;
    // Built with the clock inside m_form, so it has to stay declared after m_form.
    TestControlRegistry m_controls{true, m_form.clock};
    QList<Commit> m_commits;
};

// Gives the line edit of a field, or null if the view has no row for the key or the row's editor
// takes focus in another kind of widget.
QLineEdit *entry(const MatterFormView &view, const char *key)
{
    FormFieldRow *row = view.fieldRow(QString::fromUtf8(key));
    return row ? qobject_cast<QLineEdit *>(row->editor()->focusTarget()) : nullptr;
}

} // namespace

// A yes/no field's switch is registered under the field's key; invoked, it turns the field on and off
// as a click does, and reads as on or off.
TEST_F(MatterFormViewTest, AYesNoFieldsSwitchIsARegisteredControl)
{
    const auto view = make(false);
    const QString id = QStringLiteral("form.client.is_company");
    // The second pass starts from the state the first one left, so together they show both
    // directions. The entry is looked up again each time, and the checked state is read after the
    // call to show that it follows the value.
    for (const bool on : {true, false}) {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        ASSERT_TRUE(entry) << on;
        EXPECT_EQ(entry->kind, TestControlKind::button);
        entry->invoke();
        EXPECT_EQ(value("client.is_company"), on ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(m_controls.entry(id)->access.read().checked, std::optional<bool>(on));
    }
    EXPECT_EQ(m_commits.size(), 2);
}

// One typed character makes exactly one commit and one undo step. The undo text is built from the
// field's label, "Given Name", not from its key.
TEST_F(MatterFormViewTest, AnEditCommitsOnceAndRegistersItsUndo)
{
    QUndoStack undo;
    auto view = make(true, nullptr, &undo);
    settle();
    QTest::keyClicks(entry(*view, "client.given_name"), QStringLiteral("A"));
    EXPECT_EQ(m_commits,
              (QList<Commit>{{QStringLiteral("client.given_name"), QStringLiteral("A"), MutationSource::userInput}}));
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), QStringLiteral("Edit Given Name"));

    // Retyping the value already there registers and commits nothing.
    emit view->fieldRow(QStringLiteral("client.given_name"))->editor()->valueEdited(QStringLiteral("A"));
    EXPECT_EQ(m_commits.size(), 1);
    EXPECT_EQ(undo.count(), 1);
}

TEST_F(MatterFormViewTest, TwoEditsUndoInReverse)
{
    QUndoStack undo;
    auto view = make(true, nullptr, &undo);
    settle();
    QTest::keyClicks(entry(*view, "client.given_name"), QStringLiteral("A"));
    QTest::keyClicks(entry(*view, "client.surname"), QStringLiteral("B"));
    settle();
    EXPECT_EQ(undo.undoText(), QStringLiteral("Edit Surname"));
    // Takes back the surname alone; the given name typed earlier has to survive. The surname also
    // loses its user-edited mark, because it had none before the edit.
    undo.undo();
    EXPECT_EQ(value("client.surname"), QString());
    EXPECT_EQ(value("client.given_name"), QStringLiteral("A"));
    EXPECT_FALSE(m_form.store->userEditedKeys().contains(QStringLiteral("client.surname")));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Edit Given Name"));
    undo.undo();
    EXPECT_EQ(value("client.given_name"), QString());
    // The entry has to follow the store back to empty, not just the stored value.
    EXPECT_EQ(entry(*view, "client.given_name")->text(), QString());
}

TEST_F(MatterFormViewTest, AReferenceFieldEditsItsSourceKey)
{
    QUndoStack undo;
    auto view = make(true, nullptr, &undo);
    view->setSelectedStage(QStringLiteral("settlement"));
    settle();
    // Sends the editor's signal directly in place of typing. The row belongs to settlement.buyer,
    // but the commit must carry client.surname, the key the field refers to. The mirrored value is
    // read after settle().
    emit view->fieldRow(QStringLiteral("settlement.buyer"))->editor()->valueEdited(QStringLiteral("Lee"));
    ASSERT_EQ(m_commits.size(), 1);
    EXPECT_EQ(m_commits.at(0).key, QStringLiteral("client.surname"));
    settle();
    EXPECT_EQ(m_form.store->field(QStringLiteral("settlement.buyer"))->value(), QStringLiteral("Lee"));
    // The undo must also act on the source key; restoring settlement.buyer would leave the surname
    // at "Lee".
    undo.undo();
    settle();
    EXPECT_EQ(value("client.surname"), QString());
}

TEST_F(MatterFormViewTest, ValidationIsHiddenWhileFocusedOrBlank)
{
    auto view = make(true);
    settle();
    view->setSelectedStage(QStringLiteral("contract"));
    settle();
    // Qt gives keyboard focus just to widgets in the active window, and hiding the message depends
    // on the row having that focus.
    QApplication::setActiveWindow(view.get());
    FormFieldRow *row = view->fieldRow(QStringLiteral("sale.deposit"));
    // Put there other than by typing, which would refuse it.
    m_form.store->updateValue(QStringLiteral("lots"), QStringLiteral("sale.deposit"), MutationSource::programmaticUser);
    // Makes sure that an error exists. Without this, the check for a hidden message would pass
    // even if there were nothing to hide.
    ASSERT_TRUE(m_form.store->field(QStringLiteral("sale.deposit"))->validationError());
    row->takeFocus();
    EXPECT_TRUE(row->hasEntryFocus());
    EXPECT_FALSE(
        row->editor()->messageText().contains(*m_form.store->field(QStringLiteral("sale.deposit"))->validationError()));
    // Moving the focus to another row is what brings the message out; the value has not changed in
    // between.
    view->fieldRow(QStringLiteral("sale.vendor"))->takeFocus();
    EXPECT_EQ(row->editor()->messageText(), *m_form.store->field(QStringLiteral("sale.deposit"))->validationError());
    m_form.store->updateValue(QStringLiteral("  "), QStringLiteral("sale.deposit"), MutationSource::programmaticUser);
    EXPECT_EQ(row->editor()->messageText(), QString());
}

// Typed by keys: an amount the field refuses is never committed as its value nor given an undo;
// the field says why while focused, and on leaving shows the amount kept and what was not taken.
TEST_F(MatterFormViewTest, AnAmountTheFieldRefusesIsNotTakenAndTheFieldSaysWhy)
{
    StagedForm form({{QStringLiteral("sale.deposit"), QStringLiteral("50000")}});
    m_form.store.swap(form.store);
    QUndoStack undo;
    auto view = make(true, nullptr, &undo);
    settle();
    view->setSelectedStage(QStringLiteral("contract"));
    settle();
    QApplication::setActiveWindow(view.get());
    FormFieldRow *row = view->fieldRow(QStringLiteral("sale.deposit"));
    QLineEdit *deposit = entry(*view, "sale.deposit");
    // Stops here if the row or its line edit was not found, since both are used unchecked below.
    ASSERT_TRUE(row && deposit);
    row->takeFocus();
    // Selecting the old text makes the first key replace it, so the entry reads "1e9" and not
    // "500001e9".
    deposit->selectAll();
    QTest::keyClicks(deposit, QStringLiteral("1e9"));
    // The "1" read as an amount on the way; the refused text puts back the amount from before.
    EXPECT_EQ(value("sale.deposit"), QStringLiteral("50000"));
    EXPECT_EQ(deposit->text(), QStringLiteral("1e9"));
    EXPECT_EQ(row->editor()->messageText(), QStringLiteral("Please enter a valid number"));

    view->fieldRow(QStringLiteral("sale.vendor"))->takeFocus();
    // On leaving, the entry returns to the kept amount while the message quotes the refused text,
    // so the person can see what was lost.
    EXPECT_EQ(deposit->text(), QStringLiteral("50000"));
    EXPECT_EQ(row->editor()->messageText(),
              QStringLiteral("\u201c1e9\u201d was not taken. Please enter a valid "
                             "number. The amount stays $50,000.00."));

    // A taken amount drops the message.
    row->takeFocus();
    deposit->selectAll();
    QTest::keyClicks(deposit, QStringLiteral("$2,500"));
    // The sign and the comma typed are not stored; the value is the plain number.
    EXPECT_EQ(value("sale.deposit"), QStringLiteral("2500"));
    EXPECT_FALSE(m_form.store->field(QStringLiteral("sale.deposit"))->refusedText());
}

// Two views share one settings object, one after the other. The first must store its filter under
// a key ending in the template's id, and the second must start with the filter on without a click.
TEST_F(MatterFormViewTest, TheQuickEntryFilterIsKeptPerTemplate)
{
    QTemporaryDir directory;
    UserDefaults defaults(directory.filePath(QStringLiteral("defaults.ini")));
    {
        auto view = make(false, &defaults);
        view->setSelectedStage(QStringLiteral("contract"));
        EXPECT_FALSE(view->showsQuickEntryOnly());
        view->quickEntryButton()->click();
        // One field, the price, is marked for quick entry. The 7 is the count of editable fields
        // in the whole template, nine less the computed duty and the bound reference, not the
        // count in this stage.
        EXPECT_EQ(view->quickEntryCountText(), QStringLiteral("1 of 7 fields"));
        settle();
        // The filter removes the row altogether, so looking it up gives null.
        EXPECT_EQ(view->fieldRow(QStringLiteral("sale.vendor")), nullptr);
        EXPECT_NE(view->fieldRow(QStringLiteral("sale.price")), nullptr);
        // the client block has no quick-entry field and draws nothing
        view->setSelectedStage(QStringLiteral("intake"));
        EXPECT_TRUE(view->sectionViews().at(0)->isHidden());
    }
    EXPECT_EQ(defaults.boolValue(QStringLiteral("quickEntryOnly.conveyancing")), true);
    auto again = make(false, &defaults);
    EXPECT_TRUE(again->showsQuickEntryOnly());
}

TEST_F(MatterFormViewTest, AScrollRequestExpandsTheBlockAndFocusesItsFirstEmptyRequiredField)
{
    auto view = make(false);
    view->setSelectedStage(QStringLiteral("contract"));
    settle();
    section(1)->setCollapsed(true);
    // Removes any focus left by the stage change, so the focus found at the end comes from the
    // scroll request.
    view->clearFocusedField();
    QSignalSpy served(view.get(), &MatterFormView::scrollRequestServed);
    view->requestScroll({QStringLiteral("contract"), true});
    // Unfolding happens within the call, but the request counts as served only once the clock has
    // moved on, hence the zero below.
    EXPECT_FALSE(section(1)->isCollapsed());
    EXPECT_EQ(served.size(), 0);
    settle();
    EXPECT_EQ(served.size(), 1);
    // the price is required and empty, and comes before the deposit
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.price"));
    EXPECT_EQ(entry(*view, "sale.price")->accessibleDescription(), QStringLiteral("Price, next empty field"));
}

// A focus move waits on the clock, and a person may click into a field in the meantime. That click
// must win. The test covers both causes of such a move: first a scroll request, then a change of
// stage.
TEST_F(MatterFormViewTest, AFieldTakenBeforeADelayedFocusMoveKeepsTheFocus)
{
    auto view = make(false);
    QApplication::setActiveWindow(view.get()); // focus is given only in the active window
    view->setSelectedStage(QStringLiteral("contract"));
    settle();
    view->clearFocusedField();
    view->requestScroll({QStringLiteral("contract"), true});
    // Without this click the request would focus the price, the first empty required field, as in
    // the scroll test above.
    entry(*view, "sale.deposit")->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.deposit"));

    // Leaving the stage and returning starts a new delayed move, and the field is taken again
    // before it is due.
    view->setSelectedStage(QStringLiteral("settlement"));
    view->setSelectedStage(QStringLiteral("contract"));
    entry(*view, "sale.deposit")->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.deposit"));
}

// Walks the contract block from vendor to price to deposit. After the last field the focus is
// given up and does not return to the vendor.
TEST_F(MatterFormViewTest, ReturnAdvancesAndNeverWraps)
{
    auto view = make(false);
    view->setSelectedStage(QStringLiteral("contract"));
    settle();
    view->advanceFocus(QStringLiteral("sale.vendor"));
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.price")); // the computed duty is passed over
    view->advanceFocus(QStringLiteral("sale.price"));
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.deposit"));
    view->advanceFocus(QStringLiteral("sale.deposit"));
    EXPECT_EQ(view->focusedFieldKey(), std::nullopt);
}

// The source lies in a folded block of another stage. The stage and the fold change within the
// call, while the focus comes after settle().
TEST_F(MatterFormViewTest, FollowingASourceSwitchesStageExpandsAndFocuses)
{
    auto view = make(true);
    settle();
    view->setSelectedStage(QStringLiteral("settlement"));
    settle();
    section(1)->setCollapsed(true);
    view->navigateToSource(QStringLiteral("sale.price"));
    EXPECT_EQ(view->currentStage(), QStringLiteral("contract"));
    EXPECT_FALSE(section(1)->isCollapsed());
    settle();
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("sale.price"));

    // a block with no stage of its own is shown under the first stage
    view->navigateToSource(QStringLiteral("client.surname"));
    settle();
    EXPECT_EQ(view->currentStage(), QStringLiteral("intake"));
    EXPECT_EQ(view->focusedFieldKey(), QStringLiteral("client.surname"));
}

TEST_F(MatterFormViewTest, StageShortcutsWrapAndTheTabBarStartsOnTheFirstStage)
{
    auto view = make(true);
    EXPECT_EQ(view->currentStage(), QStringLiteral("intake"));
    ASSERT_EQ(view->tabs().size(), 3);
    EXPECT_TRUE(view->tabs().at(0)->isSelected());
    // One step back from the first stage lands on the last, and the next step forward returns to
    // the first.
    view->cycleStage(-1);
    EXPECT_EQ(view->currentStage(), QStringLiteral("settlement"));
    view->cycleStage(1);
    EXPECT_EQ(view->currentStage(), QStringLiteral("intake"));
    view->tabs().at(1)->click();
    EXPECT_EQ(view->currentStage(), QStringLiteral("contract"));
    EXPECT_TRUE(view->tabs().at(1)->isSelected());
    // Exactly one tab may look selected, so the tab that was left is checked as well as the one
    // clicked.
    EXPECT_FALSE(view->tabs().at(0)->isSelected());
}

// Twelve blocks of five text fields in one stage, more than are made at once, in a window with a
// button after them; the first `filled` fields have values.
struct LongForm
{
    FakeClock clock;
    std::unique_ptr<FormStore> store;
    QStringList keys;
    // Owns the view and the button through Qt's parent link, which is why those two are plain
    // pointers. Declared after the store, so the window and the view inside it are destroyed while
    // the store still exists.
    QWidget window;
    MatterFormView *view = nullptr;
    QPushButton *after = nullptr;

    explicit LongForm(int filled)
    {
        QList<TemplateBlock> blocks;
        FieldValues values;
        for (int block = 0; block < 12; ++block) {
            QList<TemplateField> fields;
            for (int index = 0; index < 5; ++index) {
                const QString key = QStringLiteral("block%1.field%2").arg(block).arg(index);
                fields.append(field(key));
                // Tested before the key is appended, so keys.size() is the position of the current
                // field: with 47, positions 0 to 46 get a value and 47 is the first empty one.
                if (keys.size() < filled)
                    values.insert(key, QStringLiteral("x"));
                keys.append(key);
            }
            blocks.append(formBlock(QStringLiteral("block%1").arg(block), fields));
        }
        store = std::make_unique<FormStore>(formTemplate(blocks, QStringList{QStringLiteral("intake")}), values,
                                            QSet<QString>{}, clock);
        auto *layout = new QVBoxLayout(&window);
        MatterFormView::Options options;
        // Makes the view create its sections a few at a time, which is the behaviour the two tests
        // below are about.
        options.buildsInSteps = true;
        view = new MatterFormView(*store, options, {}, clock, &window);
        layout->addWidget(view);
        after = new QPushButton(QStringLiteral("After"), &window);
        layout->addWidget(after);
        window.resize(800, 600);
    }

    // Shows the window and waits for the last section to be made, without asking the form for it.
    bool showAndWait()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Counts the section widgets that exist so far, one for each of the twelve blocks. The
        // result is false if they do not all appear before the wait runs out.
        return QTest::qWaitFor([this] { return window.findChildren<FormSectionView *>().size() == 12; });
    }

    // Uses the row unchecked, so the key must belong to a field the form can show.
    QWidget *entry(const QString &key) const { return view->fieldRow(key)->editor()->focusTarget(); }
};

TEST(MatterFormViewLongStageTest, TabRunsThroughEveryFieldInOrderBeforeWhatFollowsTheForm)
{
    LongForm form(0);
    ASSERT_TRUE(form.showAndWait());
    QHash<QWidget *, QString> keyOfEntry;
    // Maps each widget back to its key, so that the focus can be followed by name while Tab is
    // pressed.
    for (const QString &key : std::as_const(form.keys))
        keyOfEntry.insert(form.entry(key), key);
    form.entry(form.keys.first())->setFocus(Qt::TabFocusReason);
    QStringList reached{form.keys.first()};
    // The form has 60 fields, so 200 presses leave room for other widgets on the way and still end
    // the loop if Tab never reaches the button.
    for (int press = 0; press < 200 && QApplication::focusWidget() != form.after; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A widget that is no field's entry gives an empty key and is passed over, so just the
        // order of the fields is compared.
        if (const QString key = keyOfEntry.value(QApplication::focusWidget()); !key.isEmpty())
            reached.append(key);
    }
    EXPECT_EQ(QApplication::focusWidget(), form.after);
    // Sections made later must be placed in the Tab order where they appear. A section missing
    // from it, or put after the button, would shorten or reorder this list.
    EXPECT_EQ(reached, form.keys);
}

TEST(MatterFormViewLongStageTest, TheFirstEmptyFieldTakesTheFocusWhereverItIs)
{
    // Fills positions 0 to 46. The first empty field is then position 47, which is block9.field2,
    // far below the sections made first.
    LongForm form(47);
    ASSERT_TRUE(form.showAndWait());
    form.clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(form.view->focusedFieldKey(), form.keys.at(47));
    // Checks the real keyboard focus besides the view's own record of it, as the two could differ.
    EXPECT_EQ(QApplication::focusWidget(), form.entry(form.keys.at(47)));
}

// The pair is the completed count and the total. A stage with no fields has nothing to report, so
// its text is empty instead of "0 of 0".
TEST(WorkflowTabButtonTest, AccessibleValueNamesTheCompletion)
{
    EXPECT_EQ(WorkflowTabButton::accessibleValueFor({2, 5}), QStringLiteral("2 of 5 fields complete"));
    EXPECT_EQ(WorkflowTabButton::accessibleValueFor({0, 0}), QString());
}
