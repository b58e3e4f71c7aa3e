// The guided interview over an open matter's model: its steps, its focus, its edits and leaving it.

#include "WorkspaceViewFixture.h"

#include "templates/FormStore.h"
#include "ui/design/TypedDateField.h"
#include "ui/workspace/InterviewView.h"
#include "ui/workspace/forms/DynamicFieldView.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// The first stage has three blocks (one naming no stage, one of choices only).
const QByteArray kWillsTemplate = R"({
  "name": "Wills",
  "workflow_stages": ["Intake", "Drafting"],
  "blocks": [
    {"id": "testator", "name": "Testator", "description": "The person making the will.",
     "workflow_stage": "Intake", "fields": [
      {"key": "testator.name", "label": "Name", "type": "text"},
      {"key": "testator.has_company", "label": "Has company", "type": "bool"},
      {"key": "testator.company", "label": "Company", "type": "text",
       "visible_when": "testator.has_company == true"},
      {"key": "testator.phone", "label": "Phone", "type": "phone"}]},
    {"id": "choices", "name": "Choices", "fields": [
      {"key": "will.kind", "label": "Kind", "type": "select", "options": ["Single", "Mirror"]},
      {"key": "will.urgent", "label": "Urgent", "type": "checkbox"}]},
    {"id": "executor", "name": "Executor", "workflow_stage": "Intake", "fields": [
      {"key": "executor.name", "label": "Executor", "type": "text"},
      {"key": "executor.testator", "label": "Testator", "type": "reference", "reference_key": "testator.name"},
      {"key": "executor.phone", "label": "Phone", "type": "phone"}]},
    {"id": "drafting", "name": "Drafting", "workflow_stage": "Drafting", "fields": [
      {"key": "draft.note", "label": "Note", "type": "text"}]}
  ]
})";

// Its one block is never shown.
const QByteArray kHiddenTemplate = R"({
  "name": "Hidden",
  "blocks": [
    {"id": "hidden", "name": "Hidden", "visible_when": "never.set == yes", "fields": [
      {"key": "hidden.note", "label": "Note", "type": "text"}]}
  ]
})";

// One step of an amount, a number and a date, with a note after them.
const QByteArray kSaleTemplate = R"({
  "name": "Sale",
  "blocks": [
    {"id": "sale", "name": "Sale", "fields": [
      {"key": "sale.price", "label": "Purchase Price", "type": "currency"},
      {"key": "sale.lots", "label": "Lots", "type": "number"},
      {"key": "sale.settles", "label": "Settlement", "type": "date"},
      {"key": "sale.note", "label": "Note", "type": "text"}]}
  ]
})";

// Each test makes its model with matter() first and then opens a view over it with interview(), so
// both sides can be checked: what the view shows, and what the model and its navigation hold
// afterwards. The three templates are written for every test, and the matter's type picks the one
// that applies.
class InterviewViewTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        writeTemplate(QStringLiteral("Wills"), kWillsTemplate);
        writeTemplate(QStringLiteral("Hidden"), kHiddenTemplate);
        writeTemplate(QStringLiteral("Sale"), kSaleTemplate);
    }

    // Writes a matter record, loads it and expects its navigation to be in interview mode already,
    // since nothing here switches that mode on. The check is an EXPECT because gtest's ASSERT
    // macros need a function that returns void, so a failure is reported and the test runs on.
    MatterRecordModel &matter(const QHash<QString, QString> &values = {}, const QString &type = QStringLiteral("Wills"),
                              const QString &number = QStringLiteral("2025-00080"))
    {
        MatterRecordModel &model = loadedModel(writeMatter(matterRecord(number, type, values)));
        EXPECT_TRUE(navigationOf(model).showInterviewMode());
        return model;
    }

    // The caller owns the view and must keep it for as long as it uses the fields and buttons
    // taken from it. The navigation fills two places in Models because it plays two parts for the
    // view.
    std::unique_ptr<InterviewView> interview(MatterRecordModel &model)
    {
        auto made = std::make_unique<InterviewView>(
            InterviewView::Models{model, navigationOf(model), navigationOf(model)}, context());
        made->resize(700, 700);
        made->show();
        // Key presses in these tests go to QApplication::focusWidget(), which is null while no
        // window is active, so the view's window is activated before events are settled.
        QApplication::setActiveWindow(made.get());
        settle();
        return made;
    }

    // A flag that was never stored counts as not dismissed. The model must have its metadata
    // loaded, because the optional is dereferenced without a check.
    static bool dismissed(const MatterRecordModel &model)
    {
        return model.metadata()->interviewDismissed.value_or(false);
    }
};

} // namespace

// The count is 3 although the template has four blocks: the Drafting block belongs to the second
// stage and is no step of this interview.
TEST_F(InterviewViewTest, TheFirstStepIntroducesTheInterview)
{
    MatterRecordModel &model = matter();
    auto view = interview(model);
    EXPECT_EQ(view->counterLabel()->text(), QStringLiteral("Step 1 of 3"));
    EXPECT_TRUE(view->introLabel()->isVisible());
    EXPECT_EQ(view->introLabel()->text(),
              QStringLiteral("This matter has few details yet — let's fill them in step by step."));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Testator"));
    EXPECT_FALSE(view->backButton()->isEnabled());
    // Integer division, as the bar's value is an int: a maximum of 100 would make the first of
    // three steps 33.
    EXPECT_EQ(view->progressBar()->value(), view->progressBar()->maximum() / 3);
    EXPECT_EQ(view->nextButton()->text(), QStringLiteral("Next"));
    // Nothing is filled in yet, so the focus starts at the step's first field.
    EXPECT_EQ(view->focusedKey(), QStringLiteral("testator.name"));

    // The introduction belongs to the first step alone, and Back becomes usable as soon as there
    // is a step behind.
    view->nextButton()->click();
    EXPECT_EQ(view->counterLabel()->text(), QStringLiteral("Step 2 of 3"));
    EXPECT_FALSE(view->introLabel()->isVisible());
    EXPECT_TRUE(view->backButton()->isEnabled());
}

// Completing by the button and by the shortcut must have the same four results: interview mode
// off, the details section, the first stage selected and the dismissal recorded in the metadata.
TEST_F(InterviewViewTest, CompletingTheLastStepLeavesForTheFirstStage)
{
    struct Case
    {
        const char *name;
        bool byShortcut;
        const char *number;
    };
    // A matter each: the first case's model saves its dismissal in its own time, and must not reach the second's.
    for (const Case c : {Case{"button", false, "2025-00080"}, Case{"Ctrl+Return", true, "2025-00081"}}) {
        SCOPED_TRACE(c.name);
        MatterRecordModel &model = matter({}, QStringLiteral("Wills"), QString::fromLatin1(c.number));
        auto view = interview(model);
        // The other stage is selected beforehand, so that finding Intake at the end proves that
        // completing selected it. The step count stays at 3, which shows that the steps do not
        // follow the selected stage.
        navigationOf(model).setSelectedStage(QStringLiteral("Drafting"));
        view->nextButton()->click();
        view->nextButton()->click();
        EXPECT_EQ(view->counterLabel()->text(), QStringLiteral("Step 3 of 3"));
        EXPECT_EQ(view->nextButton()->text(), QStringLiteral("Complete"));
        EXPECT_EQ(view->progressBar()->value(), view->progressBar()->maximum());
        // The last step has text fields, so a widget holds the focus and can receive the shortcut.
        // The step of choices before it would leave none to send the key to.
        if (c.byShortcut)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        else
            view->nextButton()->click();
        EXPECT_FALSE(navigationOf(model).showInterviewMode());
        EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::details);
        EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));
        EXPECT_TRUE(dismissed(model));
    }
}

// The counterpart of completing: the interview ends in the same section and is dismissed too, but
// the stage chosen by the user stays as it was instead of going back to the first.
TEST_F(InterviewViewTest, SkippingKeepsTheSelectedStage)
{
    MatterRecordModel &model = matter();
    auto view = interview(model);
    navigationOf(model).setSelectedStage(QStringLiteral("Drafting"));
    const std::optional<TestControlEntry> skip = controls.entry(QStringLiteral("matter.interview.skip"));
    // An ASSERT, because the entry is dereferenced next and an empty optional must not be.
    ASSERT_TRUE(skip.has_value());
    skip->invoke();
    EXPECT_FALSE(navigationOf(model).showInterviewMode());
    EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::details);
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Drafting"));
    EXPECT_TRUE(dismissed(model));
}

// Return walks through the fields that take typing, and from the last of them it does what Next
// does. On the first step that is the name, then the phone, then the step at index 1.
TEST_F(InterviewViewTest, ReturnMovesTheFocusOnThenToTheNextStep)
{
    // The executor's name and phone are filled before the view opens, for the last check below.
    // The Testator step stays empty, so the focus begins at its name.
    MatterRecordModel &model = matter({{QStringLiteral("executor.name"), QStringLiteral("Ng")},
                                       {QStringLiteral("executor.phone"), QStringLiteral("0400 000 000")}});
    auto view = interview(model);
    ASSERT_EQ(view->focusedKey(), QStringLiteral("testator.name"));
    // The yes/no field is passed over; the company field is hidden.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(view->focusedKey(), QStringLiteral("testator.phone"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The index counts from 0, so 1 is the step that the counter calls "Step 2 of 3".
    EXPECT_EQ(navigationOf(model).interviewStepIndex(), 1);
    // A step of choices only focuses nothing.
    EXPECT_EQ(view->focusedKey(), std::nullopt);
    // With no field focused there is nothing to send Return to, so the test moves on with the
    // button.
    view->nextButton()->click();
    // Every field filled: the first.
    EXPECT_EQ(view->focusedKey(), QStringLiteral("executor.name"));
}

// The fields' valueEdited signal is emitted directly, which tests the path from a field to the
// model without depending on how each kind of field is operated.
TEST_F(InterviewViewTest, EditsReachTheModelAndConditionsApplyAtOnce)
{
    MatterRecordModel &model = matter();
    auto view = interview(model);
    ASSERT_NE(view->fieldView(QStringLiteral("testator.has_company")), nullptr);
    EXPECT_FALSE(view->shownKeys().contains(QStringLiteral("testator.company")));
    // The template's condition compares with the word true, so the edit carries "true" as text.
    // The shown keys are read straight after the signal with no event processing between, so the
    // condition has to be applied within the emit itself.
    emit view->fieldView(QStringLiteral("testator.has_company"))->valueEdited(QStringLiteral("true"));
    EXPECT_TRUE(view->shownKeys().contains(QStringLiteral("testator.company")));
    emit view->fieldView(QStringLiteral("testator.has_company"))->valueEdited(QStringLiteral("false"));
    EXPECT_FALSE(view->shownKeys().contains(QStringLiteral("testator.company")));

    // Two steps on, from Testator past Choices to Executor, where the reference field is.
    view->nextButton()->click();
    view->nextButton()->click();
    ASSERT_NE(view->fieldView(QStringLiteral("executor.testator")), nullptr);
    // A reference field has no value of its own: editing executor.testator writes to the key named
    // by its reference_key, testator.name.
    emit view->fieldView(QStringLiteral("executor.testator"))->valueEdited(QStringLiteral("Ana Ng"));
    EXPECT_EQ(model.formData().value(QStringLiteral("testator.name")), QStringLiteral("Ana Ng"));
}

// Guards the cost of typing: the work that follows an edit is put off until the typing pauses, so
// a burst of ten keystrokes pays for it once and not ten times.
TEST_F(InterviewViewTest, TenKeystrokesRecomputeTheDirtyFlagOnce)
{
    MatterRecordModel &model = matter();
    auto view = interview(model);
    QList<QDateTime> recomputed;
    // The time is copied at each signal, so the list holds both how often the model reported a
    // change and when.
    QObject::connect(&model, &MatterRecordModel::lastEditTimeChanged, &model,
                     [&] { recomputed.append(model.lastEditTime()); });
    const std::optional<TestControlEntry> name = controls.entry(QStringLiteral("matter.interview.field.testator.name"));
    ASSERT_TRUE(name.has_value());
    QList<QDateTime> typedAt;
    for (int i = 0; i < 10; ++i) {
        // The pause comes before every keystroke but the first: nine gaps of 70 ms put the last
        // one 630 ms after the first. Each gap is shorter than the delays being tested, so every
        // keystroke restarts them before they run out.
        if (i > 0)
            clock.advance(std::chrono::milliseconds(70));
        typedAt.append(clock.now());
        // Each call adds one letter to what is there, which is why the value ends as ten of them.
        name->access.type(QStringLiteral("a"));
    }
    EXPECT_EQ(model.formData().value(QStringLiteral("testator.name")), QStringLiteral("aaaaaaaaaa"));
    // The clock stops 1 ms short of the check's delay, then reaches it, then runs on for a second
    // in which anything still pending would add a further entry and fail the comparison.
    clock.advance(InterviewView::kChangeCheckDelay - std::chrono::milliseconds(1));
    clock.advance(std::chrono::milliseconds(1));
    clock.advance(std::chrono::seconds(1));
    // Each keystroke is written at once (the store reports the change), the store computes once
    // after the burst, and the interview's own check runs once, 0.3 s after the last keystroke.
    QList<QDateTime> expected = typedAt;
    // Twelve entries in all: ten keystrokes, the store's one computation and the interview's one
    // check. Comparing whole lists checks the number, the order and the exact times together, so
    // the store's delay has to be the shorter of the two.
    expected.append(typedAt.last().addMSecs(FormStore::kCascadeDebounce.count()));
    expected.append(typedAt.last().addMSecs(InterviewView::kChangeCheckDelay.count()));
    EXPECT_EQ(recomputed, expected);
}

// The template's only block waits for a key that nothing sets, so there is no step to show. The
// way out is then a control with its own id, skip_empty, and Next is not registered at all.
// Leaving this way still dismisses the interview.
TEST_F(InterviewViewTest, WithoutBlocksItOffersTheFullForm)
{
    MatterRecordModel &model = matter({}, QStringLiteral("Hidden"));
    auto view = interview(model);
    EXPECT_FALSE(view->showsStep());
    const std::optional<TestControlEntry> leave = controls.entry(QStringLiteral("matter.interview.skip_empty"));
    ASSERT_TRUE(leave.has_value());
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.interview.next")).has_value());
    leave->invoke();
    EXPECT_FALSE(navigationOf(model).showInterviewMode());
    EXPECT_TRUE(dismissed(model));
}

// The matter turns read-only while the interview is open, so the view has to change what it
// already shows. The value moves to a label, there is no widget to focus, and the field's test
// control is withdrawn, but Next and Back go on working because they change only the step.
TEST_F(InterviewViewTest, AReadOnlyMatterIsShownButStillWalked)
{
    MatterRecordModel &model = matter({{QStringLiteral("testator.name"), QStringLiteral("Ana Ng")}});
    auto view = interview(model);
    model.setReadOnly(true);
    ASSERT_NE(view->fieldView(QStringLiteral("testator.name")), nullptr);
    EXPECT_EQ(view->fieldView(QStringLiteral("testator.name"))->focusTarget(), nullptr);
    EXPECT_EQ(view->fieldView(QStringLiteral("testator.name"))->displayLabel()->text(), QStringLiteral("Ana Ng"));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.interview.field.testator.name")).has_value());
    view->nextButton()->click();
    EXPECT_EQ(navigationOf(model).interviewStepIndex(), 1);
    view->backButton()->click();
    EXPECT_EQ(navigationOf(model).interviewStepIndex(), 0);
}

// Typed by keys: an amount or number the field refuses is never taken, not even the part of it read
// on the way ("1" of "1e9"); leaving the field shows the value kept and says what was not taken.
TEST_F(InterviewViewTest, RefusedTextIsNeverTakenAndTheFieldGoesBack)
{
    struct Case
    {
        const char *key;
        const char *typed;
        // An empty reason means that the test asks only for some message and leaves its wording
        // open.
        const char *why;
    };
    // All three fields start with a value, so text that was wrongly taken, or a field that was
    // emptied, would differ from what is kept here.
    const QHash<QString, QString> kept{{QStringLiteral("sale.price"), QStringLiteral("50000")},
                                       {QStringLiteral("sale.lots"), QStringLiteral("3")},
                                       {QStringLiteral("sale.settles"), QStringLiteral("2026-03-02")}};
    MatterRecordModel &model = matter(kept, QStringLiteral("Sale"));
    auto view = interview(model);
    for (const Case c : {Case{"sale.price", "1e9", "Please enter a valid number"},
                         Case{"sale.price", "12abc", "Please enter a valid number"},
                         Case{"sale.price", "1,000,000.005", ""}, Case{"sale.lots", "12abc", ""}}) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        DynamicFieldView *field = view->fieldView(key);
        ASSERT_NE(field, nullptr);
        auto *entry = qobject_cast<QLineEdit *>(field->focusTarget());
        ASSERT_NE(entry, nullptr);
        entry->setFocus(Qt::TabFocusReason);
        // Taken from the field and not from the stored value, as a field may write an amount in
        // another form than the model does. Leaving the field must bring back exactly this text.
        const QString shown = entry->text();
        entry->selectAll();
        // The keys arrive one at a time, so "12abc" passes through "1" and "12", both readable
        // numbers, before it is refused. The model must hold the old value at the end all the
        // same.
        QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        EXPECT_EQ(model.formData().value(key), kept.value(key));
        if (*c.why) {
            EXPECT_EQ(field->messageText(), QString::fromLatin1(c.why));
        }
        EXPECT_FALSE(field->messageText().isEmpty());

        // Tab takes the focus away, and that is the moment when the refused text is replaced by
        // the kept value and the message changes from the reason to what was not taken.
        QTest::keyClick(entry, Qt::Key_Tab);
        EXPECT_FALSE(entry->hasFocus());
        EXPECT_EQ(model.formData().value(key), kept.value(key));
        EXPECT_EQ(entry->text(), shown);
        // The text begins with a closing quotation mark because the message quotes what was typed
        // just before it.
        EXPECT_TRUE(field->messageText().contains(QStringLiteral("\u201d was not taken.")))
            << field->messageText().toStdString();
    }
    // A date the date field cannot read is refused by the field itself: never written, and said so.
    DynamicFieldView *settles = view->fieldView(QStringLiteral("sale.settles"));
    ASSERT_NE(settles, nullptr);
    auto *dateEntry = qobject_cast<QLineEdit *>(settles->focusTarget());
    ASSERT_NE(dateEntry, nullptr);
    dateEntry->setFocus(Qt::TabFocusReason);
    dateEntry->selectAll();
    // Well formed but no real date, as February 2026 has 28 days. The stored value stays
    // 2026-03-02.
    QTest::keyClicks(dateEntry, QStringLiteral("31/02/2026"));
    QTest::keyClick(dateEntry, Qt::Key_Tab);
    EXPECT_EQ(model.formData().value(QStringLiteral("sale.settles")), kept.value(QStringLiteral("sale.settles")));
    const TypedDateField *date = settles->findChild<TypedDateField *>();
    ASSERT_NE(date, nullptr);
    // isVisibleTo asks whether the line would show whenever the field does, so the result does not
    // depend on the widgets around the field.
    EXPECT_TRUE(date->rejectionLine()->isVisibleTo(settles));

    // A value the field takes goes in and the message goes.
    DynamicFieldView *price = view->fieldView(QStringLiteral("sale.price"));
    auto *entry = qobject_cast<QLineEdit *>(price->focusTarget());
    entry->setFocus(Qt::TabFocusReason);
    entry->selectAll();
    // The same field refused two kinds of text and another amount above, so this also shows that a
    // refusal leaves nothing behind. The value is checked while the field still has the focus: an
    // accepted amount does not wait for Tab.
    QTest::keyClicks(entry, QStringLiteral("2500"));
    EXPECT_EQ(model.formData().value(QStringLiteral("sale.price")), QStringLiteral("2500"));
    EXPECT_EQ(price->messageText(), QString());
}
