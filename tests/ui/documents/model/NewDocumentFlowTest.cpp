/*
 * Covers the wizard's state outside the scan itself: which step it stands on, when it may advance,
 * what a reset clears, and how cancellations, failed templates and engine errors are turned into
 * text. Tests that need a matter take a model loaded with the sample purchase pack, which stands
 * on the selection step. The others build a bare model and put values straight into its state.
 * Loading is asynchronous, so a test that starts it by hand must wait for its future before it
 * ends.
 */
#include "NewDocumentTestSupport.h"

#include "engine/DocumentEngineError.h"
#include "foundation/files/PathSecurityValidator.h"

#include <QSignalSpy>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

namespace {

class NewDocumentFlowTest : public NewDocumentTest
{
protected:
    // A model with a loaded matter of the sample purchase pack, on the selection step.
    std::unique_ptr<NewDocumentViewModel> loadedModel()
    {
        // The matter's type names this pack, so the copy is put in place before the matter is
        // loaded.
        copySamplePack(QStringLiteral("Conveyancing Purchase"));
        const QString folder =
            writeMatter(QStringLiteral("2025-00042 Purchase"), matterOfType(QStringLiteral("Conveyancing Purchase")));
        auto model = makeModel();
        load(*model, folder);
        return model;
    }
};

} // namespace

TEST_F(NewDocumentFlowTest, ANewModelStandsOnTheLoadStepWithWhatItWasGiven)
{
    // The folder and the precedent name are only stored at this point. Nothing is read from disk
    // until a load is started, which is why there is no metadata yet.
    const auto model = makeModel(QStringLiteral("/m/2025-00042"), QStringLiteral("Letter.docx"));
    EXPECT_EQ(model->state().currentStep(), Step::loadMatter);
    EXPECT_EQ(model->state().processingPhase(), Phase::scanning);
    EXPECT_EQ(model->state().matterFolder(), QStringLiteral("/m/2025-00042"));
    EXPECT_EQ(model->precedents().preselectedPrecedentName(), QStringLiteral("Letter.docx"));
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->state().matterMetadata());
    EXPECT_FALSE(model->canAdvance());
    EXPECT_FALSE(model->hasUnusedInput());
    EXPECT_FALSE(model->state().canCancelEngineWork());
}

TEST_F(NewDocumentFlowTest, NextIsEnabledByStep)
{
    auto model = loadedModel();
    ASSERT_EQ(model->state().currentStep(), Step::selectPrecedents);
    EXPECT_FALSE(model->canAdvance()); // nothing selected
    // One selected precedent is enough to leave this step.
    model->precedents().togglePrecedent(model->precedents().availablePrecedents().first());
    EXPECT_TRUE(model->canAdvance());

    model->goBack();
    ASSERT_EQ(model->state().currentStep(), Step::loadMatter);
    EXPECT_TRUE(model->canAdvance()); // the metadata is loaded

    // Processing and complete never advance; nothing advances while busy.
    const QString busyFolder = writeMatter(QStringLiteral("busy"), matterOfType(QStringLiteral("Other")));
    // Not awaited yet, because the busy state between the start and the end of the load is what
    // the next two checks are about.
    const QFuture<void> loading = model->loadMatterData(busyFolder);
    EXPECT_TRUE(model->isProcessing());
    // The step is still the first one and could be left a moment ago, so being busy alone now
    // holds it back.
    EXPECT_FALSE(model->canAdvance());
    // Lets the load finish before the model goes out of scope at the end of the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 60'000));
}

TEST_F(NewDocumentFlowTest, GoBackFromTheSelectionReturnsToTheMatterAndKeepsEverything)
{
    // From the processing and preview steps: see the scan's tests.
    auto model = loadedModel();
    const QString precedent = model->precedents().availablePrecedents().first();
    model->precedents().togglePrecedent(precedent);
    // Copied before going back, to be compared with the context afterwards.
    const QJsonObject context = model->state().matterContext();

    model->goBack();
    EXPECT_EQ(model->state().currentStep(), Step::loadMatter);
    // The load step is the first, so a second step back has nowhere to go and must change nothing.
    model->goBack();
    EXPECT_EQ(model->state().currentStep(), Step::loadMatter);
    EXPECT_EQ(model->state().selectedPrecedents(), QSet<QString>{precedent});
    EXPECT_EQ(model->state().matterContext(), context);
    EXPECT_TRUE(model->state().matterMetadata());
}

TEST_F(NewDocumentFlowTest, HasUnusedInputCountsSelectionAndNonBlankTypedValues)
{
    auto model = makeModel();
    // A value of nothing but white space does not count as input, whereas " x " below does.
    model->state().setMissingFieldsData({{QStringLiteral("a"), QStringLiteral(" \n\t")}});
    EXPECT_FALSE(model->hasUnusedInput());
    model->state().setMissingFieldsData({{QStringLiteral("a"), QStringLiteral(" x ")}});
    EXPECT_TRUE(model->hasUnusedInput());
    // Clears the typed value, so that the check after the toggle can be met by the selection
    // alone.
    model->resetForNewRun();
    EXPECT_FALSE(model->hasUnusedInput());
    model->precedents().togglePrecedent(QStringLiteral("/p/Letter.docx"));
    EXPECT_TRUE(model->hasUnusedInput());
}

TEST_F(NewDocumentFlowTest, ResetForNewRunClearsTheRunAndKeepsTheMatter)
{
    auto model = loadedModel();
    model->precedents().togglePrecedent(model->precedents().availablePrecedents().first());
    // Fills the parts that belong to one run, so that the checks after the reset cannot pass
    // merely because a value was empty from the start.
    model->state().setRenderedDocuments({QStringLiteral("/w/a.docx")});
    model->state().setRenderErrors({{QStringLiteral("/p/b.docx"), QStringLiteral("b.docx: failed")}});
    model->state().setEmptyFields({QStringLiteral("client.email")});
    model->state().setValidationErrors({{QStringLiteral("client.email"), QStringLiteral("Invalid email format")}});
    model->state().setMissingFieldsData({{QStringLiteral("client.email"), QStringLiteral("x")}});
    model->state().setSkipPreview(true);
    model->state().setErrorMessage(QStringLiteral("old"));
    // Must come after the rendered documents are set: the notice is built from their number, and
    // with none there would be no notice for the reset to clear.
    model->state().noteCancellation();
    // Moves to the load step first, so that ending on the selection step is the work of the reset.
    model->goBack();
    // The context and the size of the hierarchy belong to the matter, not the run, and are noted
    // here to show that the reset leaves them alone.
    const QJsonObject context = model->state().matterContext();
    const qsizetype nodes = model->precedents().precedentHierarchy().size();

    model->resetForNewRun();

    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    EXPECT_TRUE(model->state().selectedPrecedents().isEmpty());
    EXPECT_TRUE(model->state().renderedDocuments().isEmpty());
    EXPECT_TRUE(model->state().renderErrors().isEmpty());
    EXPECT_TRUE(model->state().emptyFields().isEmpty());
    EXPECT_TRUE(model->state().validationErrors().isEmpty());
    EXPECT_TRUE(model->state().missingFieldsData().isEmpty());
    // Skipping the preview is a choice for a single run and does not carry over to the next.
    EXPECT_FALSE(model->state().skipPreview());
    EXPECT_FALSE(model->state().errorMessage());
    EXPECT_FALSE(model->state().cancellationNotice());
    EXPECT_EQ(model->state().processingPhase(), Phase::scanning);
    EXPECT_TRUE(model->state().matterMetadata());
    EXPECT_EQ(model->state().matterContext(), context);
    EXPECT_EQ(model->precedents().precedentHierarchy().size(), nodes);
}

TEST_F(NewDocumentFlowTest, NoteCancellationSaysWhatWasKept)
{
    auto model = makeModel();
    const struct
    {
        QStringList kept;
        // With nothing rendered there is nothing to report, so no notice appears. One document
        // takes "was" and several take "were".
        std::optional<QString> notice;
    } cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("/w/a.docx")},
         QStringLiteral("Cancelled — 1 document already rendered was kept in Working Documents.")},
        {{QStringLiteral("/w/a.docx"), QStringLiteral("/w/b.docx"), QStringLiteral("/w/c.docx")},
         QStringLiteral("Cancelled — 3 documents already rendered were kept in Working Documents.")},
    };
    for (const auto &c : cases) {
        model->state().setRenderedDocuments(c.kept);
        // The rows share one model, so each call replaces the notice left by the row before.
        model->state().noteCancellation();
        EXPECT_EQ(model->state().cancellationNotice(), c.notice) << c.kept.size();
    }
}

TEST_F(NewDocumentFlowTest, FailedTemplatesAreThoseInThePrecedentsFolderOnceEachInPathOrder)
{
    auto model = makeModel();
    const QString other = QStringLiteral("/elsewhere/Letter.docx");
    // The path is optional because a failure need not belong to a particular template.
    const auto error = [](const std::optional<QString> &url) {
        return NewDocumentState::RenderError{url, QStringLiteral("failed")};
    };
    // Without a known precedents folder every failure counts.
    model->state().setRenderErrors({error(QStringLiteral("/p/b.docx")), error(std::nullopt), error(other),
                                    error(QStringLiteral("/p/b.docx")), error(QStringLiteral("/p/B.docx"))});
    EXPECT_EQ(model->state().failedTemplateURLs(),
              (QStringList{other, QStringLiteral("/p/B.docx"), QStringLiteral("/p/b.docx")}));

    auto loaded = loadedModel();
    // The root is known only once a matter is loaded, so the optional may be dereferenced here but
    // not on the bare model above.
    const QString root = *loaded->state().precedentsRoot();
    const QString first = root + QStringLiteral("/Letter to Client - Contract Review.docx");
    const QString second = root + QStringLiteral("/File Note - Exchange.rtf");
    // A sibling folder whose name begins like the precedents folder's is another folder.
    const QString sibling = root + QStringLiteral("-old/Letter.docx");
    // The sibling and the unrelated path fall outside the root and the repeated letter is merged,
    // which leaves two. "File Note" sorts before "Letter", so the one reported later comes first.
    loaded->state().setRenderErrors({error(first), error(sibling), error(other), error(second), error(first)});
    EXPECT_EQ(loaded->state().failedTemplateURLs(), (QStringList{second, first}));
}

TEST_F(NewDocumentFlowTest, EngineErrorsAreRecordedWithTheirSuggestionAndDetails)
{
    auto model = makeModel();
    const struct
    {
        DocumentEngineFailure failure;
        // The text is put together as "Failed to ", the action passed by the caller, a colon and
        // the error's own description. The action here is "scan documents".
        QString message;
        // False only for the plain file error, which sets a message but records no engine failure.
        // A cancellation passed to handleEngineError gets no special treatment and is recorded
        // like the others, only without suggestions.
        bool recordsFailure;
        QStringList suggestions;
        // The engine's output with white space trimmed from both ends. Output that is blank, as in
        // the second row, counts as no details at all.
        std::optional<QString> details;
    } cases[] = {
        {DocumentEngineError::pythonError(2, QStringLiteral("  Traceback: boom\n")),
         QStringLiteral("Failed to scan documents: Python engine failed (exit code 2)"),
         true,
         {QStringLiteral("Check the logs for details. The Python engine may be missing dependencies.")},
         QStringLiteral("Traceback: boom")},
        {DocumentEngineError::pythonError(1, QStringLiteral(" \n\t")),
         QStringLiteral("Failed to scan documents: Python engine failed (exit code 1)"),
         true,
         {QStringLiteral("Check the logs for details. The Python engine may be missing dependencies.")},
         std::nullopt},
        {DocumentEngineError::timeout(120),
         QStringLiteral("Failed to scan documents: Document engine timed out after 120 seconds"),
         true,
         {QStringLiteral("The operation may involve too many documents or very large templates. Try rendering "
                         "fewer documents at once.")},
         std::nullopt},
        {DocumentEngineError::pythonNotFound(),
         QStringLiteral("Failed to scan documents: Python not found. Please ensure Python 3 is installed."),
         true,
         {QStringLiteral("Install Python 3 with your package manager: sudo apt install python3")},
         std::nullopt},
        {DocumentEngineError::engineNotFound(),
         QStringLiteral("Failed to scan documents: Document engine not found in app bundle"),
         true,
         {QStringLiteral("Reinstall the application.")},
         std::nullopt},
        {DocumentEngineError::cancelled(),
         QStringLiteral("Failed to scan documents: Document generation was cancelled"),
         true,
         {},
         std::nullopt},
        {DocumentEngineFailure::file(QStringLiteral("No space left on device")),
         QStringLiteral("Failed to scan documents: No space left on device"),
         false,
         {},
         std::nullopt},
    };
    for (const auto &c : cases) {
        // The rows share one model, and the last expects no engine failure after six rows that
        // recorded one, so each starts from a reset.
        model->resetForNewRun();
        model->state().handleEngineError(c.failure, Phase::scanning, QStringLiteral("scan documents"));
        EXPECT_EQ(model->state().errorMessage(), c.message);
        // Has to stop the test on a mismatch, because the checks below dereference the failure.
        // The row without one is skipped just after.
        ASSERT_EQ(model->state().engineFailure().has_value(), c.recordsFailure) << c.message.toStdString();
        if (!c.recordsFailure)
            continue;
        EXPECT_EQ(model->state().engineFailure()->recoverySuggestions, c.suggestions);
        EXPECT_EQ(model->state().engineFailure()->technicalDetails, c.details);
        // The phase handed in is kept with the failure, so that a retry can tell which work to
        // repeat.
        EXPECT_EQ(model->state().engineFailure()->retryPhase, Phase::scanning);
    }
}

TEST_F(NewDocumentFlowTest, DisplayLabelIsTheFirstFieldsLabelOrTheKey)
{
    auto unloaded = makeModel();
    // Without a loaded matter there is no template to look in, so the key stands in for its label.
    // An unknown key in a loaded one ends the same way.
    EXPECT_EQ(unloaded->state().displayLabel(QStringLiteral("client.surname")), QStringLiteral("client.surname"));

    auto model = loadedModel();
    EXPECT_EQ(model->state().displayLabel(QStringLiteral("client.surname")), QStringLiteral("Surname"));
    EXPECT_EQ(model->state().displayLabel(QStringLiteral("vendor.solicitor")), QStringLiteral("Vendor's Solicitor"));
    EXPECT_EQ(model->state().displayLabel(QStringLiteral("nobody.has_this")), QStringLiteral("nobody.has_this"));
}

TEST_F(NewDocumentFlowTest, StartingWithNothingSelectedOnlySaysSo)
{
    auto model = loadedModel();
    model->state().noteCancellation();
    // Counts changes of step, because comparing only the final step would miss a move to
    // processing and back. It is attached after loading, which changes the step itself.
    QSignalSpy steps(&model->state(), &NewDocumentState::currentStepChanged);
    await(model->startGeneration());
    EXPECT_EQ(model->state().errorMessage(), QStringLiteral("Please select at least one precedent to generate"));
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    EXPECT_EQ(model->state().processingPhase(), Phase::scanning);
    EXPECT_EQ(steps.count(), 0);
}
