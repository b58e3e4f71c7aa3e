/*
 * Drives the new-document wizard through its steps with a fake engine and a clock that the tests
 * move by hand, and checks the wording and percentages it shows. Two plain tests call the text
 * functions directly; the others share a fixture that writes a pack of precedents and a matter to
 * disk, builds the model and view over them and, through loaded(), waits for the matter to load.
 * The tests then press keys and buttons or invoke registered controls, and read the outcome from
 * the model's state, the precedent list, the recorded dialogs and the engine's list of render
 * requests. The last test compares pictures of the steps, in light and dark, with stored
 * references.
 */
#include "FakeDocumentEngine.h"
#include "NewDocumentTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TabWalk.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/CompactErrorBanner.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SearchField.h"
#include "ui/documents/DocumentCompleteStep.h"
#include "ui/documents/LoadMatterStep.h"
#include "ui/documents/NewDocumentWizardView.h"
#include "ui/documents/PinnedSectionHeader.h"
#include "ui/documents/PrecedentJumpRail.h"
#include "ui/documents/ProcessingStep.h"
#include "ui/documents/SelectPrecedentsStep.h"
#include "ui/documents/model/DocumentRunText.h"
#include "ui/documents/model/PrecedentListModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using ReferencePictures::matchesReference;
using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

namespace {

// Stands in for the desktop: it keeps the URL and reports success, so a test can check what would
// have been opened while no other program starts.
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// A pack whose precedents are in two folders (one with a sub-folder of two letters) and one loose
// workbook, a matter of its type, and a wizard over a fake engine in a screen context of fakes.
class NewDocumentWizardTest : public NewDocumentTest
{
protected:
    // The base is set up first because the file helpers, m_config and m_runner used below belong
    // to it. The precedents have to be on disk before a wizard loads the matter, so they are
    // written here and not in the tests.
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        for (const char *file :
             {"Letters/Letter to client.docx", "Letters/Advice/Advice.docx", "Letters/Advice/Costs.docx",
              "Wills/Will.docx", "Wills/Will codicil.docx", "Budget.xlsx"})
            writeFile(QStringLiteral("Templates/Pack/precedents/") + QLatin1String(file), "x");
        m_root = path(QStringLiteral("Templates/Pack/precedents"));
        // With folders expanded, the two documents in Letters/Advice are rows from the start.
        // Tests rely on this when they take the row after the Advice folder as its first document,
        // or count seven folder and document rows.
        m_config->setExpandPrecedentFoldersByDefault(true);
        m_fakeEngine = std::make_unique<FakeDocumentEngine>(m_runner, *m_config);
        m_folder = writeMatter(QStringLiteral("2025-00042 Wattle"), matterOfType(QStringLiteral("Pack")));
    }

    void TearDown() override
    {
        // The wizard works with the fake engine, the screen context and objects of the base
        // fixture, so it has to go before the base tears its part down. Leaving it to the member
        // destructors would be too late, as they run after TearDown.
        m_wizard.reset();
        NewDocumentTest::TearDown();
    }

    // Selections are compared as full paths under the precedents folder, so expected values are
    // built here: at("Wills/Will.docx") gives m_root + "/Wills/Will.docx".
    QString at(const char *relative) const { return m_root + QLatin1Char('/') + QLatin1String(relative); }

    // A wizard for `folder`, shown; its pending precedent is `pending`.
    NewDocumentWizardView &open(std::optional<QString> folder, std::optional<QString> pending = std::nullopt)
    {
        auto *model = new NewDocumentViewModel(services(*m_fakeEngine), std::move(folder), std::nullopt);
        NewDocumentWizardView::Actions actions;
        // The same answer is given however often it is asked for, so a second request would not
        // show in the selection. The counter is what reveals it: 0 without a folder, 1 after a
        // load.
        actions.takePendingPrecedent = [this, pending] {
            ++m_pendingTaken;
            return pending;
        };
        actions.editMatterDetails = [this](const QString &matter) { m_editedNow.append(matter); };
        m_wizard = std::make_unique<NewDocumentWizardView>(model, std::move(actions), m_screen);
        m_wizard->show();
        return *m_wizard;
    }

    // A wizard whose matter is loaded, on the selection step.
    NewDocumentWizardView &loaded(std::optional<QString> pending = std::nullopt)
    {
        NewDocumentWizardView &wizard = open(m_folder, std::move(pending));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion needs a function returning
        // void. If the wait runs out the failure is recorded, but the test goes on with a wizard
        // that is still on another step.
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.model().state().currentStep() == Step::selectPrecedents; }));
        return wizard;
    }

    // Casts whatever step is showing now, so it gives null on another step. Fetch it again after
    // the wizard has changed step instead of keeping the old pointer.
    SelectPrecedentsStep *selection() const { return qobject_cast<SelectPrecedentsStep *>(m_wizard->stepView()); }

    // The visible names of the footer's buttons, left to right.
    QStringList footer() const
    {
        // The order comes from this list and not from the buttons' positions, so a changed layout
        // would go unnoticed here. isHidden is asked because it reports the button's own state,
        // whereas isVisible would also be false while a parent is not shown.
        QStringList shown;
        for (QPushButton *button : {m_wizard->cancelButton(), m_wizard->backButton(), m_wizard->nextButton(),
                                    m_wizard->generateButton(), m_wizard->doneButton()}) {
            if (!button->isHidden())
                shown.append(button->text());
        }
        return shown;
    }

    // Types `text` into the search field key by key, `pause` apart.
    void typeSearch(const QString &text, std::chrono::milliseconds pause)
    {
        // The clock also moves after the last key. Typing "wi" with a pause of 100 ms therefore
        // returns with 100 ms already gone since the "i", which the caller has to subtract from
        // the delay it is waiting for.
        for (const QChar character : text) {
            QTest::keyClicks(selection()->searchField()->lineEdit(), QString(character));
            m_clock.advance(pause);
        }
    }

    std::unique_ptr<FakeDocumentEngine> m_fakeEngine;
    QString m_root;
    QString m_folder;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    RecordingUrlOpener m_opener;
    SheetHost m_sheets;
    // Built from the members above it, and members are initialised in the order they are declared,
    // so this has to stay below them. For the same reason m_wizard comes after it and is destroyed
    // before it.
    ScreenContext m_screen{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
    std::unique_ptr<NewDocumentWizardView> m_wizard;
    int m_pendingTaken = 0;
    QStringList m_editedNow;
};

} // namespace

TEST(DocumentRunTextTest, TheHeaderFollowsTheStepAndTheCompleteStepSaysHowTheRunWent)
{
    using Outcome = DocumentRunText::Outcome;
    struct Case
    {
        Step step;
        Phase phase;
        Outcome outcome;
        const char *trail;
        const char *description;
        int percent;
    };
    // Processing has two rows because its phase decides the trail, the description and the
    // percentage: 34 while scanning, 75 while rendering. Complete has two rows because the outcome
    // changes its description, while the percentage stays at 100 even with errors.
    const Case cases[] = {
        {Step::loadMatter, Phase::scanning, Outcome::success, "Select Matter", "Load matter data and context", 0},
        {Step::selectPrecedents, Phase::scanning, Outcome::success, "Precedents",
         "Choose one or more precedent templates to generate", 17},
        {Step::processing, Phase::scanning, Outcome::success, "Scanning", "Scanning templates for required fields...",
         34},
        {Step::previewDocuments, Phase::scanning, Outcome::success, "Preview",
         "Review placeholder values before rendering", 65},
        {Step::processing, Phase::rendering, Outcome::success, "Rendering", "Generating documents...", 75},
        {Step::complete, Phase::rendering, Outcome::success, "Complete", "Documents generated successfully", 100},
        {Step::complete, Phase::rendering, Outcome::errors, "Complete", "Completed with Errors", 100},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, as the checks in the loop share the same source
        // lines.
        SCOPED_TRACE(c.trail);
        EXPECT_EQ(DocumentRunText::trailStep(c.step, c.phase), QLatin1String(c.trail));
        EXPECT_EQ(DocumentRunText::stepDescription(c.step, c.phase, c.outcome, 0), QString::fromUtf8(c.description));
        EXPECT_EQ(DocumentRunText::stepPercent(c.step, c.phase), c.percent);
    }
    // A run with documents to review says so in the header too, not "successfully".
    EXPECT_EQ(DocumentRunText::stepDescription(Step::complete, Phase::rendering, Outcome::review, 1),
              QStringLiteral("Documents generated — 1 needs review"));
}

TEST(DocumentRunTextTest, TheReportCountsWithItsOwnSingularsAndPlurals)
{
    using Outcome = DocumentRunText::Outcome;
    EXPECT_EQ(DocumentRunText::outcomeSubtitle(Outcome::errors, 3, 1), QStringLiteral("3 succeeded, 1 failed"));
    // The verb changes along with the count: 1 "needs" review, 2 "need" review.
    EXPECT_EQ(DocumentRunText::outcomeTitle(Outcome::review, 1),
              QStringLiteral("Documents generated — 1 needs review"));
    EXPECT_EQ(DocumentRunText::outcomeTitle(Outcome::review, 2), QStringLiteral("Documents generated — 2 need review"));
    EXPECT_EQ(DocumentRunText::outcomeSubtitle(Outcome::success, 1, 0),
              QStringLiteral("1 document created in the Working Documents folder"));
    EXPECT_EQ(DocumentRunText::accessibleSummary(Outcome::success, 1, 0, 0),
              QStringLiteral("Documents generated successfully. 1 documents created."));
    EXPECT_EQ(DocumentRunText::selectionSummary(1), QStringLiteral("1 document selected"));
    EXPECT_EQ(DocumentRunText::selectionSummary(2), QStringLiteral("2 documents selected"));

    // One document with all three kinds of problem fixes the order of the lines: dropped
    // paragraphs, then blank fields, then faulty tags. Within the blank fields the keys keep the
    // order they were given in.
    NewDocumentState::IncompleteDoc document;
    document.droppedAnchors = {QStringLiteral("We enclose")};
    document.missingKeys = {QStringLiteral("client.full_name"), QStringLiteral("client.phone")};
    document.malformedTags = {QStringLiteral("{{ client.name")};
    // Knows a label for one key and hands the other back unchanged, so the expected lines show
    // both cases: "Client's full name" for client.full_name and the bare key for client.phone.
    const auto label = [](const QString &key) {
        return key == QLatin1String("client.full_name") ? QStringLiteral("Client's full name") : key;
    };
    EXPECT_EQ(
        DocumentRunText::incompleteLines(document, label),
        (QStringList{QStringLiteral("• Missing paragraph: “We enclose…”"),
                     QStringLiteral("• Blank field: Client's full name"), QStringLiteral("• Blank field: client.phone"),
                     QStringLiteral("• Template issue: {{ client.name")}));
}

TEST_F(NewDocumentWizardTest, WithoutAFolderNothingLoadsAndOnlyCancelIsOffered)
{
    NewDocumentWizardView &wizard = open(std::nullopt);
    // There is no condition to wait for when nothing should happen. The event loop is given 20 ms
    // in which a load started by mistake could run and change the step or take the pending
    // precedent.
    QTest::qWait(20);
    EXPECT_EQ(wizard.model().state().currentStep(), Step::loadMatter);
    EXPECT_FALSE(wizard.model().isProcessing());
    EXPECT_EQ(m_pendingTaken, 0);
    EXPECT_EQ(wizard.trailStep(), QStringLiteral("Select Matter"));
    EXPECT_FALSE(wizard.showsBreadcrumbExit());
    EXPECT_EQ(wizard.progressText(), QStringLiteral("0 percent complete"));
    EXPECT_EQ(footer(), QStringList{QStringLiteral("Cancel")});
    auto *step = qobject_cast<LoadMatterStep *>(wizard.stepView());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->content(), LoadMatterStep::Content::chooser);

    // Nothing chosen or typed: Cancel closes at once, without asking.
    wizard.cancelButton()->click();
    EXPECT_EQ(m_dialogs.alerts().size(), 0);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(NewDocumentWizardTest, ThePendingPrecedentIsTakenOnceAndSelectedAfterTheLoad)
{
    // The pack holds both "Will" and "Will codicil". Expecting a set with just Will.docx shows
    // that the pending name is matched as a whole and not as the start of a name.
    NewDocumentWizardView &wizard = loaded(QStringLiteral("Will"));
    EXPECT_EQ(m_pendingTaken, 1);
    EXPECT_EQ(wizard.model().state().selectedPrecedents(), QSet<QString>{at("Wills/Will.docx")});
    EXPECT_EQ(wizard.progressText(), QStringLiteral("17 percent complete"));
    EXPECT_TRUE(wizard.showsBreadcrumbExit());
    EXPECT_EQ(footer(),
              (QStringList{QStringLiteral("Cancel"), QStringLiteral("Back to Matter"), QStringLiteral("Next")}));
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    EXPECT_EQ(wizard.selectionSummary()->text(), QStringLiteral("1 document selected"));
    // Return presses Next: it is the dialog's only default button (the hidden Done is not).
    QStringList defaults;
    // findChildren also returns hidden buttons, so a default flag left on a button of another step
    // would turn up in this list and fail the comparison.
    for (const QPushButton *button : wizard.findChildren<QPushButton *>()) {
        if (button->isDefault())
            defaults.append(button->text());
    }
    EXPECT_EQ(defaults, QStringList{QStringLiteral("Next")});

    // Back to the matter: its summary, four rows without a client in the context.
    wizard.backButton()->click();
    // Going back puts another step in the wizard, so the view is fetched and cast anew, and the
    // cast is checked before the step is used.
    auto *step = qobject_cast<LoadMatterStep *>(wizard.stepView());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->content(), LoadMatterStep::Content::summary);
    EXPECT_EQ(step->summaryRows().size(), 4);
    EXPECT_EQ(step->summaryRows().first(), QStringLiteral("Matter Number: 2025-00042"));
    // The control is invoked by its registered name. The action gets the matter's folder, and the
    // wizard has to stay open, since editing the details does not end the run.
    m_controls.entry(QStringLiteral("newdoc.edit_matter_details"))->invoke();
    EXPECT_EQ(m_editedNow, QStringList{m_folder});
    EXPECT_TRUE(wizard.isVisible());
}

TEST_F(NewDocumentWizardTest, CancelAsksOnlyWhenSomethingWouldBeLostAndKeepEditingKeepsTheRun)
{
    NewDocumentWizardView &wizard = loaded();
    // One ticked precedent is enough to lose something. Without it this test would match the run
    // with no folder, where Cancel closes with no question.
    wizard.model().precedents().togglePrecedent(at("Wills/Will.docx"));
    wizard.cancelButton()->click();
    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Discard this document run?"));
    // Answers go by the index of the alert's button: 1 keeps editing and leaves the selection as
    // it was, 0 discards the run and closes the wizard.
    m_dialogs.answerAlert(1);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.model().state().selectedPrecedents().size(), 1);

    // Escape asks the same; Discard closes.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    ASSERT_EQ(m_dialogs.openAlertCount(), 1);
    m_dialogs.answerAlert(0);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(NewDocumentWizardTest, TakingTheSheetAwayMidRenderStopsTheEngine)
{
    NewDocumentWizardView &wizard = loaded();
    wizard.model().precedents().togglePrecedent(at("Wills/Will.docx"));
    // scanAnswer is left untouched here, so the scan asks for no values and the run goes from Next
    // through to its first render without stopping at the preview.
    wizard.nextButton()->click();
    // The fake engine leaves a render pending until a test answers it. Waiting for the first
    // request therefore holds the wizard in mid-render, and the checks below look at a state that
    // does not move on by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fakeEngine->renders.size() == 1; }));
    EXPECT_EQ(wizard.model().state().currentStep(), Step::processing);
    EXPECT_TRUE(wizard.cancelButton()->isHidden());
    EXPECT_FALSE(wizard.showsBreadcrumbExit());
    EXPECT_EQ(wizard.progressText(), QStringLiteral("75 percent complete"));
    auto *processing = qobject_cast<ProcessingStep *>(wizard.stepView());
    ASSERT_NE(processing, nullptr);
    EXPECT_EQ(processing->statusLine(), QStringLiteral("Rendering Will (1 of 1)…"));
    // The last document finished: the position stays at the total.
    EXPECT_EQ(ProcessingStep::statusLineFor(3, 3, QStringLiteral("Will")), QStringLiteral("Rendering Will (3 of 3)…"));

    // Escape does nothing while the engine works; the presenter taking the sheet down stops it.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_TRUE(wizard.isVisible());
    // The recorded request carries its own cancellation, which is read before and after the sheet
    // goes. The first check proves that Escape left the render running, so the second can be put
    // down to done().
    EXPECT_FALSE(m_fakeEngine->renders.first().cancellation.isCancelled());
    wizard.done(QDialog::Rejected);
    EXPECT_TRUE(m_fakeEngine->renders.first().cancellation.isCancelled());
}

TEST_F(NewDocumentWizardTest, RetryIsOfferedOnlyForEngineFailures)
{
    NewDocumentWizardView &wizard = loaded();
    // A bare message without an engine failure behind it still raises a banner, but there is
    // nothing to run again, so the banner has no retry button at all.
    wizard.model().state().setErrorMessage(QStringLiteral("Failed to load matter: gone"));
    auto *banner = qobject_cast<CompactErrorBanner *>(wizard.banner());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->retryButton(), nullptr);

    wizard.model().state().handleEngineError(DocumentEngineError::timeout(30), Phase::scanning,
                                             QStringLiteral("scan documents"));
    // The banner is read from the wizard again after the second error, as the pointer from the
    // first one need not be the widget now showing.
    banner = qobject_cast<CompactErrorBanner *>(wizard.banner());
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);
    EXPECT_EQ(banner->error().recoverySuggestions.size(), 1);

    // Dismissing has to clear both the message and the stored engine failure. Checking the message
    // alone would miss a failure that stays behind after its banner has gone.
    banner->dismissButton()->click();
    EXPECT_EQ(wizard.model().state().errorMessage(), std::nullopt);
    EXPECT_FALSE(wizard.model().state().engineFailure().has_value());
}

TEST_F(NewDocumentWizardTest, TheSearchAppliesOnlyAfterAPauseAndCountsMatchesPerSection)
{
    loaded();
    SelectPrecedentsStep *step = selection();
    ASSERT_NE(step, nullptr);
    // Three sections: Letters, Wills and Other, which holds the loose Budget workbook. The jump
    // rail shows while there are several sections to jump between.
    ASSERT_EQ(step->listModel().sections().size(), 3);
    EXPECT_FALSE(step->jumpRail()->isHidden());

    // Attached before any typing, so it watches the model both when the search narrows the list
    // and when clearing it brings the rows back. In Fatal mode an inconsistent model ends the run
    // at the faulty change.
    QAbstractItemModelTester tester(&step->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    typeSearch(QStringLiteral("wi"), std::chrono::milliseconds(100));
    // "w" was overtaken by "i" before its pause ended; "wi" waits its full 180 ms.
    EXPECT_EQ(step->activeQuery(), QString());
    // 100 ms went by after the "i" in typeSearch, so 79 more makes 179, one short of the delay.
    // The next single millisecond reaches 180 and applies the query.
    m_clock.advance(std::chrono::milliseconds(79));
    EXPECT_EQ(step->activeQuery(), QString());
    m_clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(step->activeQuery(), QStringLiteral("wi"));

    const PrecedentListModel &list = step->listModel();
    // "wi" is found in Will and Will codicil and in no other precedent. Wills remains with 2
    // matches, the sections without a match drop out, and a single section needs no rail.
    ASSERT_EQ(list.sections().size(), 1);
    EXPECT_EQ(list.index(0).data(PrecedentListModel::CountTextRole).toString(), QStringLiteral("2 matches"));
    EXPECT_TRUE(step->jumpRail()->isHidden());

    // Escape clears the search first, and only then reaches the sheet.
    QTest::keyClick(step->searchField()->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(step->searchField()->lineEdit()->text().isEmpty());
    EXPECT_TRUE(m_wizard->isVisible());
    // The field empties at once, but the list follows after the same delay as typing. Until the
    // clock has moved on, the list may still be the filtered one.
    m_clock.advance(SelectPrecedentsStep::kSearchDelay);
    EXPECT_EQ(list.sections().size(), 3);
}

TEST_F(NewDocumentWizardTest, FolderMarksFollowTheSelectionOfTheirFiles)
{
    loaded();
    SelectPrecedentsStep *step = selection();
    const PrecedentListModel &list = step->listModel();
    int advice = -1;
    // The folder and its first document are both displayed as "Advice", so the name alone would
    // not tell them apart. The kind has to be checked too, or the loop would end on the later row,
    // the document.
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        if (index.data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>()
                == PrecedentListModel::Kind::folder
            && index.data(Qt::DisplayRole).toString() == QLatin1String("Advice"))
            advice = row;
    }
    ASSERT_GE(advice, 0);
    const auto mark = [&] {
        return list.index(advice).data(PrecedentListModel::MarkRole).value<PrecedentListModel::Mark>();
    };
    EXPECT_EQ(list.index(advice).data(PrecedentListModel::CountTextRole).toString(), QStringLiteral("2 templates"));
    // The row speaks as one element, as a screen reader finds it in the list; its mark's tooltip
    // says what a click does.
    step->resize(700, 600);
    QAbstractItemView *view = step->listView();
    view->scrollTo(list.index(advice));
    QAccessibleInterface *listAccess = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(listAccess && listAccess->tableInterface());
    const auto spoken = [&](int row, QAccessible::Text text) {
        // A missing cell gives an empty string, which fails the comparison with a readable message
        // instead of crashing on a null pointer.
        QAccessibleInterface *cell = listAccess->tableInterface()->cellAt(row, 0);
        return cell ? cell->text(text) : QString();
    };
    const auto markTip = [&] {
        const QRect rect = view->visualRect(list.index(advice));
        // Aims at the mark at the right end of the row, half a row height in from the edge: in a
        // row 40 high, about 20 from the right. The point is in viewport coordinates, so the row
        // must be scrolled into view first.
        const QPoint point(rect.right() - rect.height() / 2, rect.center().y());
        QHelpEvent help(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
        // Sending the help event directly skips the hover delay. It is handled before the call
        // returns, so the tooltip's text can be read straight away.
        QCoreApplication::sendEvent(view->viewport(), &help);
        return QToolTip::text();
    };
    // The spoken description is the selection, then what the mark does.
    const struct
    {
        PrecedentListModel::Mark mark;
        const char *value;
        const char *tip;
    } states[] = {
        {PrecedentListModel::Mark::none, "None selected. Select all templates in folder", "Select all in folder"},
        {PrecedentListModel::Mark::some, "Some selected. Select all templates in folder", "Select all in folder"},
        {PrecedentListModel::Mark::all, "All selected. Deselect all templates in folder", "Deselect all in folder"},
    };
    // The states build on one another and cannot be reordered: none is how the list starts, some
    // comes from ticking one document, and all comes from ticking the folder while it is partly
    // selected.
    for (const auto &state : states) {
        SCOPED_TRACE(state.value);
        if (state.mark == PrecedentListModel::Mark::some) {
            // Space on the folder's first document ticks it.
            view->setFocus(Qt::TabFocusReason);
            view->setCurrentIndex(list.index(advice + 1));
            QTest::keyClick(view, Qt::Key_Space);
            EXPECT_EQ(step->countBadge()->text(), QStringLiteral("1 selected"));
        } else if (state.mark == PrecedentListModel::Mark::all) {
            // Space on the folder ticks the rest of it.
            QTest::keyClick(view, Qt::Key_Up);
            ASSERT_EQ(view->currentIndex().row(), advice);
            // On a partly selected folder Space completes the selection and does not clear it. It
            // would clear only from the full state, which is what the tooltip then offers.
            QTest::keyClick(view, Qt::Key_Space);
        }
        EXPECT_EQ(mark(), state.mark);
        EXPECT_EQ(spoken(advice, QAccessible::Name), QStringLiteral("Advice folder, 2 templates"));
        EXPECT_EQ(spoken(advice, QAccessible::Description), QLatin1String(state.value));
        EXPECT_EQ(markTip(), QLatin1String(state.tip));
    }
    EXPECT_EQ(PrecedentListModel::markAccessibleLabel(PrecedentListModel::Mark::all),
              QStringLiteral("Deselect all templates in folder"));
    EXPECT_EQ(spoken(advice + 1, QAccessible::Name), QStringLiteral("Advice, DOCX document"));
    EXPECT_EQ(spoken(advice + 1, QAccessible::Description), QStringLiteral("Selected"));
    EXPECT_EQ(PrecedentListModel::templateCountText(1), QStringLiteral("1 template"));

    // The rail jumps the list to a section's header.
    step->resize(700, 200);
    step->jumpTo(1);
    EXPECT_EQ(step->listView()->indexAt(QPoint(1, 1)).row(), list.headerRow(1));
    // Its rows are registered by their section's name, invoked as their click.
    const std::optional<TestControlEntry> first =
        m_controls.entry(QLatin1String(SelectPrecedentsStep::kJumpPrefix)
                         + list.index(list.headerRow(0)).data(Qt::DisplayRole).toString());
    ASSERT_TRUE(first);
    // The list stands at the second section from the jump above, so finding the first header at
    // the top proves that this control moved it.
    first->invoke();
    EXPECT_EQ(step->listView()->indexAt(QPoint(1, 1)).row(), list.headerRow(0));
}

TEST_F(NewDocumentWizardTest, ASectionsHeaderStaysPinnedWhileItsRowsScrollBeneathIt)
{
    loaded();
    SelectPrecedentsStep *step = selection();
    const PrecedentListModel &list = step->listModel();
    QListView *view = step->listView();
    // Low enough that the sections have to scroll. The events are then processed so that the new
    // height has taken effect before positions are read.
    view->setFixedHeight(120);
    QCoreApplication::processEvents();
    const auto scrollToRow = [&](int row) {
        view->scrollTo(list.index(row), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
    };
    // At least two rows must lie between the first two headers. Otherwise, with the list one row
    // down, the next header could already be pushing the pinned copy, and the check for y = 0
    // would fail for the wrong reason.
    ASSERT_GT(list.headerRow(1), list.headerRow(0) + 2);

    // At the top the real header shows; one row down its copy is pinned.
    scrollToRow(list.headerRow(0));
    EXPECT_EQ(step->pinnedHeader()->pinnedSection(), std::nullopt);
    scrollToRow(list.headerRow(0) + 1);
    EXPECT_EQ(step->pinnedHeader()->pinnedSection(), std::optional(0));
    EXPECT_EQ(step->pinnedHeader()->y(), 0);

    // The next section's header pushes it up as it arrives, then takes its place.
    view->verticalScrollBar()->setValue(view->visualRect(list.index(list.headerRow(1))).top()
                                        + view->verticalScrollBar()->value() - 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(step->pinnedHeader()->pinnedSection(), std::optional(0));
    EXPECT_LT(step->pinnedHeader()->y(), 0);
    scrollToRow(list.headerRow(1) + 1);
    EXPECT_EQ(step->pinnedHeader()->pinnedSection(), std::optional(1));

    // A press on it jumps to its section's header.
    QTest::mouseClick(step->pinnedHeader(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->indexAt(QPoint(1, 1)).row(), list.headerRow(1));
}

// The precedents go by keys alone: Tab reaches the list on its first document or folder (never a
// section's header), Up and Down move through the rows of every section, Left and Right close and open
// a folder with the focus staying on it, Space ticks what is focused, and Return goes on to the
// scan. The focused row wears a ring.
TEST_F(NewDocumentWizardTest, ThePrecedentsAreChosenByKeysAlone)
{
    NewDocumentWizardView &wizard = loaded();
    SelectPrecedentsStep *step = selection();
    const PrecedentListModel &list = step->listModel();
    QListView *view = step->listView();
    wizard.resize(820, 700);
    wizard.activateWindow();
    // Qt gives the keyboard focus only within an active window, so without this wait the hasFocus
    // checks and the ring could fail for reasons that have nothing to do with the wizard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    const auto focused = [&] { return view->currentIndex().data(Qt::DisplayRole).toString(); };
    const auto kind = [&] {
        return view->currentIndex().data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>();
    };
    // From the search, Tab passes the rail's sections and lands in the list.
    ASSERT_TRUE(step->searchField()->lineEdit()->hasFocus());
    // Each press goes to whatever holds the focus at that moment. The limit of ten turns a broken
    // Tab order into a failed assertion instead of an endless loop.
    for (int press = 0; press < 10 && !view->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    QStringList rows; // the folders and documents, section after section
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.index(row).data(PrecedentListModel::KindRole).value<PrecedentListModel::Kind>()
            != PrecedentListModel::Kind::sectionHeader)
            rows.append(list.index(row).data(Qt::DisplayRole).toString());
    }
    // Letters gives four rows (its letter, the Advice folder and the two documents in it), Wills
    // two and Other one. The three section headers are left out.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(focused(), rows.first());
    // The ring shows on the focused row only while the list has the focus.
    const QImage ringed = view->viewport()->grab(view->visualRect(view->currentIndex())).toImage();
    // Moving the focus away leaves the current row as it is, so both pictures show the same row
    // and can differ only by what the focus draws.
    step->searchField()->lineEdit()->setFocus();
    const QImage plain = view->viewport()->grab(view->visualRect(view->currentIndex())).toImage();
    EXPECT_NE(ringed, plain);
    view->setFocus(Qt::TabFocusReason);

    // Down walks the rows, skipping the next section's header; Up comes back.
    QStringList walked{focused()};
    // Six presses from the first of seven rows end on the last. A stop on a header would fail the
    // kind check and also leave the walk one row short.
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_NE(kind(), PrecedentListModel::Kind::sectionHeader);
        walked.append(focused());
    }
    EXPECT_EQ(walked, rows);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("Budget")) << "the last row stays";
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(focused(), rows.at(rows.size() - 2)) << "over the last section's header";

    // Left closes the Advice folder and Right opens it again; the focus stays on the folder.
    for (int press = 0; press < 10 && kind() != PrecedentListModel::Kind::folder; ++press)
        QTest::keyClick(view, Qt::Key_Up);
    ASSERT_EQ(kind(), PrecedentListModel::Kind::folder);
    ASSERT_EQ(focused(), QStringLiteral("Advice"));
    const int withAdvice = list.rowCount();
    QTest::keyClick(view, Qt::Key_Left);
    // Closing takes the folder's two documents out of the list and keeps the folder's own row, so
    // the count falls by exactly two.
    EXPECT_EQ(list.rowCount(), withAdvice - 2);
    EXPECT_EQ(kind(), PrecedentListModel::Kind::folder);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(list.rowCount(), withAdvice);
    EXPECT_EQ(focused(), QStringLiteral("Advice"));

    // Space on the folder ticks both its letters, on a letter the letter; Return is Next.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(wizard.model().state().selectedPrecedents(),
              (QSet<QString>{at("Letters/Advice/Advice.docx"), at("Letters/Advice/Costs.docx")}));
    QTest::keyClick(view, Qt::Key_Down);
    // Down leads from the folder to Advice.docx, already ticked through its folder, so Space
    // unticks it and Costs.docx alone remains selected.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(wizard.model().state().selectedPrecedents(), QSet<QString>{at("Letters/Advice/Costs.docx")});
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_fakeEngine->renders.isEmpty(); })) << "Return in the list presses Next";
}

// A folder row is registered by its path below the precedents folder: its mark ticks all its documents
// and clears them again, its disclosure closes and opens it. A section's own folder heads its section
// and is no row.
TEST_F(NewDocumentWizardTest, AFolderRowsMarkAndDisclosureAreRegisteredByItsPath)
{
    NewDocumentWizardView &wizard = loaded();
    const QString mark = QStringLiteral("new_document.folder.Letters/Advice");
    const QString disclosure = QStringLiteral("new_document.folder_disclosure.Letters/Advice");
    // An unknown id gives an empty reading, so a control that is not registered shows up as a
    // failed comparison and no empty optional is dereferenced.
    const auto read = [this](const QString &id) {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        return entry ? entry->access.read() : TestControlReading{};
    };
    ASSERT_TRUE(m_controls.entry(mark));
    ASSERT_TRUE(m_controls.entry(disclosure));
    EXPECT_FALSE(m_controls.entry(QStringLiteral("new_document.folder.Letters")));
    EXPECT_EQ(read(mark).text, QStringLiteral("Advice"));

    const QSet<QString> advice{at("Letters/Advice/Advice.docx"), at("Letters/Advice/Costs.docx")};
    // The first press on the mark selects both documents of the folder, the second clears them.
    // The reading of the mark has to agree with the selection after each press.
    for (const bool ticked : {true, false}) {
        m_controls.entry(mark)->invoke();
        EXPECT_EQ(wizard.model().state().selectedPrecedents(), ticked ? advice : QSet<QString>{});
        EXPECT_EQ(read(mark).checked, std::optional<bool>(ticked));
    }

    const QString letter = QStringLiteral("new_document.precedent.Letters/Advice/Costs.docx");
    // The folder starts open, so the first press closes it and the second opens it. The letter
    // inside comes and goes with it, while the folder's own mark stays visible.
    for (const bool open : {false, true}) {
        m_controls.entry(disclosure)->invoke();
        EXPECT_EQ(read(disclosure).checked, std::optional<bool>(open));
        EXPECT_EQ(read(letter).isVisible, std::optional<bool>(open));
        EXPECT_EQ(read(mark).isVisible, std::optional<bool>(true));
    }
}

// Tab reads each step from the top down, then the footer and the trail's Exit, and comes back round;
// a scroll area is no stop, its controls are.
TEST_F(NewDocumentWizardTest, TabReadsEachStepThenTheFooter)
{
    // Beyond returning the stops in order, each walk fails the test if Tab gets trapped or if a
    // control takes the focus without showing a mark for it.
    const auto walked = [&] {
        const TabWalk walk = walkTab(*m_wizard);
        EXPECT_FALSE(walk.trapped) << qPrintable(walk.stops.join(QStringLiteral(", ")));
        EXPECT_TRUE(walk.unmarked.isEmpty()) << "focused without a mark: " << qPrintable(walk.unmarked.join(u", "));
        return walk.stops;
    };
    open(std::nullopt);
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("newdoc.choose_folder"), QStringLiteral("new_document.cancel")}));
    // The first wizard is destroyed before the next one is built. A plain assignment in open()
    // would construct the second while the first still existed, with both using the same control
    // registry.
    m_wizard.reset();

    // The rail's rows come after the search and before the links below the list.
    NewDocumentWizardView &wizard = loaded();
    wizard.model().precedents().togglePrecedent(at("Wills/Will.docx"));
    EXPECT_EQ(walked(),
              (QStringList{QStringLiteral("new_document.search"), QStringLiteral("new_document.jump.Letters"),
                           QStringLiteral("new_document.jump.Wills"), QStringLiteral("new_document.jump.Other"),
                           QStringLiteral("new_document.precedent_list"), QStringLiteral("new_document.save_preset"),
                           QStringLiteral("new_document.other_packs"), QStringLiteral("new_document.skip_preview"),
                           QStringLiteral("new_document.cancel"), QStringLiteral("new_document.back"),
                           QStringLiteral("new_document.next"), QStringLiteral("new_document.exit")}));

    // The preview: the document's card, then the value it asks for.
    m_fakeEngine->scanAnswer = {missingField("client.full_name", {QStringLiteral("Will.docx")})};
    await(wizard.model().startGeneration());
    ASSERT_EQ(wizard.model().state().currentStep(), Step::previewDocuments);
    EXPECT_EQ(walked(),
              (QStringList{QStringLiteral("new_document.preview_card.Will.docx"),
                           QStringLiteral("new_document.preview.client.full_name"),
                           QStringLiteral("new_document.cancel"), QStringLiteral("new_document.back"),
                           QStringLiteral("new_document.generate"), QStringLiteral("new_document.exit")}));
}

TEST_F(NewDocumentWizardTest, TheReportCountsOneRetryForTwoErrorsOfOneTemplate)
{
    NewDocumentWizardView &wizard = loaded();
    NewDocumentViewModel &model = wizard.model();
    // The result is written into the state directly, without an engine run: one finished document
    // and two errors with the same template path.
    model.state().setRenderedDocuments({QDir(m_folder).filePath(QStringLiteral("Working Documents/Will.docx"))});
    model.state().setRenderErrors({{at("Wills/Will codicil.docx"), QStringLiteral("Will codicil.docx: bad tag")},
                                   {at("Wills/Will codicil.docx"), QStringLiteral("Will codicil.docx: still bad")}});
    DocumentCompleteStep step(model, {}, m_screen);
    EXPECT_EQ(step.headline(), QStringLiteral("Completed with Errors"));
    // The subtitle counts errors, so 2 failed, while the retry button counts templates: both
    // errors belong to Will codicil.docx, which needs to be run again once, hence "(1)".
    EXPECT_EQ(step.subtitle(), QStringLiteral("1 succeeded, 2 failed"));
    EXPECT_EQ(step.errorLines().size(), 2);
    EXPECT_FALSE(step.retryButton()->isHidden());
    EXPECT_EQ(step.retryButton()->text(), QStringLiteral("Retry Failed (1)"));
    step.show();
    m_controls.entry(QStringLiteral("newdoc.open_document"))->invoke();
    ASSERT_EQ(m_opener.opened.size(), 1);
    // The document is opened as a file URL, so it is turned back into a local path before it is
    // compared with the path in the state.
    EXPECT_EQ(m_opener.opened.first().toLocalFile(), model.state().renderedDocuments().first());
}

namespace {

QImage renderWizard(NewDocumentWizardView &wizard, const QString &name, RenderAppearance appearance)
{
    // A fixed size gives the pictures the same dimensions on each run, which a comparison with
    // stored references depends on.
    wizard.setFixedSize(820, 700);
    // The step just built lays itself out once the event loop has run.
    QTest::qWait(20);
    return renderInAppearance(wizard, name, appearance);
}

} // namespace

// Goes through the steps in one run, so each picture depends on the state the one before it left.
// Stops that later pictures need are asserted, while a picture that differs is only recorded, and
// the remaining ones are still compared.
TEST_F(NewDocumentWizardTest, ReferencePictures)
{
    NewDocumentWizardView &wizard = loaded();
    NewDocumentViewModel &model = wizard.model();
    model.precedents().togglePrecedent(at("Wills/Will.docx"));
    model.precedents().togglePrecedent(at("Letters/Advice/Advice.docx"));
    // Takes the current state twice under one name: "wizard-select" is compared with
    // "wizard-select-light" and "wizard-select-dark".
    const auto both = [&](const QString &name) {
        EXPECT_TRUE(
            matchesReference(renderWizard(wizard, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderWizard(wizard, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    };
    both(QStringLiteral("wizard-select"));

    model.goBack();
    both(QStringLiteral("wizard-load"));

    // The scan finds a field missing: the preview.
    m_fakeEngine->scanAnswer = {missingField("client.full_name", {QStringLiteral("Will.docx")})};
    // The selection is set outright after the step back, so the run below has its two documents
    // whatever going back did to the earlier ticks.
    model.state().setSelectedPrecedents({at("Wills/Will.docx"), at("Letters/Advice/Advice.docx")});
    await(model.startGeneration());
    ASSERT_EQ(model.state().currentStep(), Step::previewDocuments);
    both(QStringLiteral("wizard-preview"));

    // Mid-render: the first of two documents.
    (void)model.confirmAndRender();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fakeEngine->renders.size() == 1; }));
    both(QStringLiteral("wizard-processing"));

    // The index is the position in the engine's list of requests. The second request appears only
    // after the first has succeeded, so it must be waited for before it can be answered; the
    // complete step follows once both are done.
    m_fakeEngine->succeed(0, QDir(m_folder).filePath(QStringLiteral("Working Documents/Advice.docx")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fakeEngine->renders.size() == 2; }));
    m_fakeEngine->succeed(1, QDir(m_folder).filePath(QStringLiteral("Working Documents/Will.docx")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state().currentStep() == Step::complete; }));
    both(QStringLiteral("wizard-complete"));
}
