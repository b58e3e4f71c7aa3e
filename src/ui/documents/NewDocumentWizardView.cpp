/*
 * Runs the document wizard as a modal dialog whose header, progress bar, footer and current step
 * all follow one model. Buttons only call the model or ask to leave; the model's signals then
 * drive buildStep(), refresh(), refreshBanner() and refreshNotice(), which update the matching
 * part of the dialog. Two flags in the model open and close the missing-fields and cross-pack
 * sheets. Every way of closing ends in done(), which tears the model down once and closes any open
 * child sheet, while Escape and Cancel first go through requestCancel() so that unused input is
 * not lost without a question.
 */
#include "ui/documents/NewDocumentWizardView.h"

#include "foundation/errors/ErrorInfo.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "platform/DialogService.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/CompactErrorBanner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/WizardBreadcrumb.h"
#include "ui/documents/CrossPackFieldsSheet.h"
#include "ui/documents/DocumentCompleteStep.h"
#include "ui/documents/DocumentPreviewView.h"
#include "ui/documents/LoadMatterStep.h"
#include "ui/documents/MissingFieldsSummarySheet.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/ProcessingStep.h"
#include "ui/documents/SelectPrecedentsStep.h"
#include "ui/documents/model/DocumentRunText.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

using Step = NewDocumentState::WizardStep;

// The thin bar whose accent fill stands for how far the run is; the fill glides to a new share
// (at once under reduced motion).
class StepProgressBar final : public QWidget
{
public:
    // The motion preference is held by reference and asked again at each change, so it must
    // outlive the bar. The animation is a child of the bar and is deleted with it.
    StepProgressBar(const MotionPreference &motion, QWidget *parent)
        : QWidget(parent), m_motion(motion), m_glide(new QVariantAnimation(this))
    {
        setFixedHeight(DesignTokens::size(SizeToken::progressStrip));
        setAccessibleName(QStringLiteral("Progress"));
        m_glide->setEasingCurve(Motion::standard().easingCurve());
        m_glide->setDuration(int(Motion::standard().playTime().count()));
        // The animation moves only the drawn value. m_percent already holds the target while
        // m_shown catches up.
        QObject::connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shown = value.toReal();
            update();
        });
    }

    // The accessible description is set to the target at once, without waiting for the glide, so
    // screen readers and progressText() get the final number straight away.
    void setPercent(int percent)
    {
        if (percent == m_percent)
            return;
        m_percent = percent;
        setAccessibleDescription(QString::number(percent) + QStringLiteral(" percent complete"));
        // Stops a glide still under way and lets the next one begin at the drawn position. If the
        // bar has reached 35 on its way to 50 and 75 arrives, it continues from 35 to 75 without a
        // jump.
        m_glide->stop();
        // While the bar is not visible nobody would see the glide, so the value is simply set, as
        // it is under reduced motion.
        if (m_motion.reduceMotion() || !isVisible()) {
            m_shown = percent;
            update();
            return;
        }
        m_glide->setStartValue(m_shown);
        // Converted to qreal because both ends of the animation must have the same type to be
        // interpolated, and m_shown is a qreal.
        m_glide->setEndValue(qreal(percent));
        m_glide->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height gives both the track and the fill fully rounded ends.
        const qreal radius = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, PreviewStyle::color(this, ColorToken::primary, 0.08));
        if (m_shown <= 0)
            return;
        QPainterPath fill;
        // The fill is a share of the width: a bar 200 pixels wide with m_shown at 25 is filled for
        // 50 pixels.
        fill.addRoundedRect(QRectF(0, 0, width() * m_shown / 100.0, height()), radius, radius);
        painter.fillPath(fill, PreviewStyle::color(this, ColorToken::accent));
    }

private:
    const MotionPreference &m_motion;
    QVariantAnimation *m_glide;
    // Starts outside the percent range so that a first setPercent(0) is not taken for an unchanged
    // value and still writes the accessible description.
    int m_percent = -1;
    qreal m_shown = 0;
};

// Turns the model's error text into what the banner displays. Retrying is switched on here only
// when the state also holds an engine failure, which supplies the suggestions and technical
// details; a plain message gets neither.
ErrorInfo bannerError(const NewDocumentViewModel &model)
{
    ErrorInfo error;
    error.title = QStringLiteral("Error");
    error.message = model.state().errorMessage().value_or(QString());
    error.severity = ErrorInfo::Severity::warning;
    if (const std::optional<NewDocumentState::EngineFailure> &failure = model.state().engineFailure()) {
        error.recoverySuggestions = failure->recoverySuggestions;
        error.technicalDetails = failure->technicalDetails;
        error.canRetry = true;
    }
    return error;
}

} // namespace

// The widgets are built first, then the signals are connected, then each part is filled once from
// the current state. The fill has to come last, because buildStep() and refresh() use the footer
// buttons and the slot layouts without checking them for null.
NewDocumentWizardView::NewDocumentWizardView(NewDocumentViewModel *model, Actions actions, const ScreenContext &screen,
                                             QWidget *parent)
    : QDialog(parent), m_model(model), m_actions(std::move(actions)), m_screen(screen)
{
    // The dialog becomes the model's owner, so the caller must not delete it. The model stays
    // alive through the destructor body, since Qt deletes children after that.
    model->setParent(this);
    setWindowTitle(QStringLiteral("Generate Documents"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::newDocumentWizard));
    resize(DesignTokens::sheetSize(SheetSizeToken::newDocumentWizardOpening));
    setAutoFillBackground(true);
    applyCanvas();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    // The trail, the banner and the step view are replaced while the dialog is open. Each has an
    // empty layout that holds its place, so a new widget lands in the same position.
    m_trailSlot = new QVBoxLayout;
    m_trailSlot->setContentsMargins({});
    header->addLayout(m_trailSlot);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    titleRow->addWidget(
        new SymbolLabel(QStringLiteral("doc.badge.gearshape"), TypeToken::largeTitle, ColorToken::accent, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    titles->addWidget(new TintedLabel(QStringLiteral("Generate Documents"), TypeToken::title2, ColorToken::primary,
                                      this, 1.0, QFont::Bold));
    m_description = new TintedLabel(QString(), TypeToken::subheadline, ColorToken::secondary, this);
    m_description->setObjectName(QStringLiteral("new_document.description"));
    titles->addWidget(m_description);
    titleRow->addLayout(titles, 1);
    m_spinner = new BusySpinner(DesignTokens::spacing(SpaceToken::space200), this);
    titleRow->addWidget(m_spinner);
    header->addLayout(titleRow);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    // The bar sits in a band with its own margins, so hiding the band in the last step removes the
    // padding as well.
    m_progressBand = new QWidget(this);
    auto *band = new QVBoxLayout(m_progressBand);
    band->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    m_progress = new StepProgressBar(m_screen.motion, m_progressBand);
    m_progress->setObjectName(QStringLiteral("new_document.progress"));
    band->addWidget(m_progress);
    column->addWidget(m_progressBand);
    column->addWidget(horizontalDivider(this));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    content->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins({});
    content->addLayout(m_bannerSlot);

    // Built once and kept; refreshNotice() sets its text and decides when it is visible.
    m_notice = new RoundedBox(ColorToken::systemBlue, 0.08, this);
    m_notice->setObjectName(QStringLiteral("new_document.cancellation_notice"));
    auto *notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    notice->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    notice->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.circle"), TypeToken::body, ColorToken::systemBlue, m_notice));
    m_noticeText = new TintedLabel(QString(), TypeToken::callout, ColorToken::primary, m_notice);
    m_noticeText->setWordWrap(true);
    notice->addWidget(m_noticeText, 1);
    auto *dismissNotice = new QToolButton(m_notice);
    dismissNotice->setAutoRaise(true);
    dismissNotice->setMinimumSize(DesignTokens::size(SizeToken::noticeDismiss),
                                  DesignTokens::size(SizeToken::noticeDismiss));
    dismissNotice->setIcon(
        QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle.fill"), 16,
                                        PreviewStyle::color(this, ColorToken::secondary), devicePixelRatioF())));
    dismissNotice->setAccessibleName(QStringLiteral("Dismiss notice"));
    dismissNotice->setObjectName(QStringLiteral("new_document.dismiss_notice"));
    notice->addWidget(dismissNotice);
    // The click changes only the state. The notice disappears when cancellationNoticeChanged
    // brings refreshNotice() round.
    connect(dismissNotice, &QToolButton::clicked, this, [this] { m_model->state().clearCancellationNotice(); });
    content->addWidget(m_notice);

    m_stepSlot = new QVBoxLayout;
    m_stepSlot->setContentsMargins({});
    content->addLayout(m_stepSlot, 1);
    column->addLayout(content, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    footer->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // Every footer button exists from the start, and refresh() shows those the step needs. That
    // keeps the registrations and connections below valid for the dialog's whole life.
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_back = PreviewStyle::symbolButton(QString(), QStringLiteral("chevron.left"), this);
    m_back->setToolTip(QStringLiteral("Returns to the previous step"));
    footer->addWidget(m_back);
    m_selectionSummary = new TintedLabel(QString(), TypeToken::callout, ColorToken::secondary, this);
    m_selectionSummary->setObjectName(QStringLiteral("new_document.selection_summary"));
    footer->addWidget(m_selectionSummary);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_generate = new QPushButton(QStringLiteral("Generate Document"), this);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    // Return presses the step's primary button (refresh() makes the shown one the default).
    for (QPushButton *primary : {m_next, m_generate, m_done})
        footer->addWidget(primary);
    // Otherwise Cancel or Back would take over Return as soon as it had the focus, and Return
    // would no longer press the primary button.
    for (QPushButton *button : {m_cancel, m_back})
        button->setAutoDefault(false);
    column->addLayout(footer);

    TestControlRegistry *controls = &m_screen.controls;
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("new_document.cancel"), TestControlKind::button, [this] { requestCancel(); },
        controls);
    TestRegisteredModifier::attach(
        m_back, QStringLiteral("new_document.back"), TestControlKind::button, [this] { m_model->goBack(); }, controls);
    TestRegisteredModifier::attach(
        m_next, QStringLiteral("new_document.next"), TestControlKind::button,
        [this] {
            // Queued as a click would be; by then the run may have moved on.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The step is checked again when the queued call runs, so a request made in
                    // the selection starts nothing if the wizard has left that step in the
                    // meantime.
                    if (m_model->state().currentStep() == Step::selectPrecedents)
                        (void)m_model->startGeneration();
                },
                Qt::QueuedConnection);
        },
        controls);
    TestRegisteredModifier::attach(
        m_generate, QStringLiteral("new_document.generate"), TestControlKind::button,
        [this] { (void)m_model->proceedFromPreview(); }, controls);
    TestRegisteredModifier::attach(
        m_done, QStringLiteral("new_document.done"), TestControlKind::button, [this] { leave(); }, controls);
    connect(m_cancel, &QPushButton::clicked, this, &NewDocumentWizardView::requestCancel);
    connect(m_back, &QPushButton::clicked, this, [this] { m_model->goBack(); });
    // Needs no queueing or step check: the button is visible only in the selection step, and the
    // click arrives from the event loop already.
    connect(m_next, &QPushButton::clicked, this, [this] { (void)m_model->startGeneration(); });
    connect(m_generate, &QPushButton::clicked, this, [this] { (void)m_model->proceedFromPreview(); });
    connect(m_done, &QPushButton::clicked, this, &NewDocumentWizardView::leave);

    const NewDocumentState *state = &model->state();
    // These signals have the same signature, so one loop can connect them. The header texts, the
    // footer and the enabled states all depend on this state, and refresh() recomputes them
    // together.
    for (auto signal : {&NewDocumentState::currentStepChanged, &NewDocumentState::processingPhaseChanged,
                        &NewDocumentState::selectedPrecedentsChanged, &NewDocumentState::matterMetadataChanged,
                        &NewDocumentState::renderErrorsChanged, &NewDocumentState::incompleteDocumentsChanged})
        connect(state, signal, this, &NewDocumentWizardView::refresh);
    connect(model, &NewDocumentViewModel::isProcessingChanged, this, &NewDocumentWizardView::refresh);
    // Slots run in the order they were connected, so on a step change refresh() has already set up
    // the footer when buildStep() creates the view and moves the focus.
    connect(state, &NewDocumentState::currentStepChanged, this, &NewDocumentWizardView::buildStep);
    connect(state, &NewDocumentState::currentStepChanged, this, &NewDocumentWizardView::refreshNotice);
    connect(state, &NewDocumentState::cancellationNoticeChanged, this, &NewDocumentWizardView::refreshNotice);
    connect(state, &NewDocumentState::errorMessageChanged, this, &NewDocumentWizardView::refreshBanner);
    connect(state, &NewDocumentState::engineFailureChanged, this, &NewDocumentWizardView::refreshBanner);
    // The sheets are driven by flags in the model: raising a flag opens the sheet and lowering it
    // closes the sheet. Nothing in this class opens either of them directly from a button.
    connect(&model->preview(), &PreviewStepModel::showMissingFieldsConfirmationChanged, this,
            &NewDocumentWizardView::refreshMissingFieldsSheet);
    connect(&model->crossPack(), &CrossPackModel::showCrossPackFieldsModalChanged, this,
            &NewDocumentWizardView::refreshCrossPackSheet);

    // Signals cover only later changes, so the starting state is applied here once.
    buildStep();
    refresh();
    refreshBanner();
    refreshNotice();
}

// Covers a dialog destroyed without having been closed. After done() the m_tornDown flag is set,
// and the model is not torn down a second time.
NewDocumentWizardView::~NewDocumentWizardView()
{
    if (!m_tornDown && m_model)
        m_model->tearDown();
}

QString NewDocumentWizardView::trailStep() const
{
    return DocumentRunText::trailStep(m_model->state().currentStep(), m_model->state().processingPhase());
}

// Besides step and phase, the text depends on the run's outcome and on the number of incomplete
// documents, so those have to trigger refresh() as well.
QString NewDocumentWizardView::description() const
{
    return DocumentRunText::stepDescription(m_model->state().currentStep(), m_model->state().processingPhase(),
                                            DocumentRunText::outcome(m_model->state()),
                                            m_model->state().incompleteDocuments().size());
}

// isHidden() is true only after an explicit hide, so the text is available even before the dialog
// is on screen, when isVisible() would still be false. The band is hidden in the complete step,
// where this returns an empty string.
QString NewDocumentWizardView::progressText() const
{
    return m_progressBand->isHidden() ? QString() : m_progress->accessibleDescription();
}

// The exit is there only while refresh() has given the trail an exit action, which it does in the
// selection and preview steps.
bool NewDocumentWizardView::showsBreadcrumbExit() const
{
    return m_breadcrumb && m_breadcrumb->exitButton();
}

// Works from the inherited palette instead of the dialog's own, because the dialog's Window colour
// is the one overwritten here and would no longer show which scheme is in force.
void NewDocumentWizardView::applyCanvas()
{
    const QPalette inherited = DesignTokens::inheritedPalette(this);
    const QColor canvas =
        DesignTokens::color(ColorToken::canvasBackground, DesignTokens::schemeOf(inherited), inherited);
    // Setting a palette sends another PaletteChange event, which leads back here through
    // changeEvent(). Stopping when the colour already matches ends that loop.
    if (palette().color(QPalette::Window) == canvas)
        return;
    QPalette painted = palette();
    painted.setColor(QPalette::Window, canvas);
    setPalette(painted);
}

// The constructor's own applyCanvas() call can bring this event before the header and footer
// exist. That is why refresh() waits until m_done has been created.
void NewDocumentWizardView::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The sheet's background follows the light or dark appearance.
    if (event->type() == QEvent::PaletteChange) {
        applyCanvas();
        // The trail draws its colours when it is made (once the sheet is built).
        if (m_done)
            refresh();
    }
}

// A dialog can be shown more than once, and m_started makes sure that the automatic load is queued
// only the first time.
void NewDocumentWizardView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // After the sheet is on screen, as its appearance would start it.
        QMetaObject::invokeMethod(this, &NewDocumentWizardView::start, Qt::QueuedConnection);
    }
}

// Loads without a click when the wizard was opened with a folder already set. The call was queued,
// so the step is checked again here. A waiting precedent is taken only if none is preselected, and
// it is set before the load begins.
void NewDocumentWizardView::start()
{
    const std::optional<QString> folder = m_model->state().matterFolder();
    if (!folder || m_model->state().currentStep() != Step::loadMatter)
        return;
    // A precedent a regenerate request left waiting belongs to this sheet alone.
    if (!m_model->precedents().preselectedPrecedentName() && m_actions.takePendingPrecedent)
        m_model->precedents().setPreselectedPrecedentName(m_actions.takePendingPrecedent());
    (void)m_model->loadMatterData(*folder);
}

// Replaces the step view when the model moves to another step. The view, its place in the Tab
// order and the focus are handled together here, so a new step needs just its own case in the
// switch.
void NewDocumentWizardView::buildStep()
{
    const Step step = m_model->state().currentStep();
    // Leaves the existing view alone when the step has not changed, which preserves whatever the
    // user has done in it.
    if (m_builtStep == step)
        return;
    m_builtStep = step;
    PreviewStyle::discard(m_stepView);
    NewDocumentViewModel &model = *m_model;
    switch (step) {
    case Step::loadMatter: {
        LoadMatterStep::Actions load;
        // The wizard is closed first and the callback runs afterwards, so the details sheet does
        // not open on top of a wizard that is still in use.
        load.editDetails = [this](const QString &folder) {
            leave();
            if (m_actions.editMatterDetailsAfterClosing)
                m_actions.editMatterDetailsAfterClosing(folder);
        };
        // Passed through unwrapped, so this route does not call leave() and the wizard stays open.
        load.editDetailsNow = m_actions.editMatterDetails;
        m_stepView = new LoadMatterStep(model, std::move(load), m_screen, this);
        break;
    }
    case Step::selectPrecedents:
        m_stepView = new SelectPrecedentsStep(model, m_screen, this);
        break;
    case Step::processing:
        m_stepView = new ProcessingStep(model, m_screen, this);
        break;
    case Step::previewDocuments:
        m_stepView = new DocumentPreviewView(model, m_screen, this);
        break;
    case Step::complete:
        m_stepView = new DocumentCompleteStep(model, m_actions.reveal, m_screen, this);
        break;
    }
    // The new view is shown explicitly because Qt does not show a child added to a parent that is
    // already on screen.
    m_stepSlot->addWidget(m_stepView);
    m_stepView->show();
    // The step is made after the footer: Tab reads it first.
    FocusOrder::chain({m_stepView, m_cancel, m_back, m_next, m_generate, m_done});
    // The step before it went with the focus: the new step is read first, not the sheet behind it.
    if (isVisible())
        FocusOrder::focusFirst(m_stepView);
}

// Derives the header and footer afresh from the model and never from what was shown before, so it
// may run at any time and any number of times.
void NewDocumentWizardView::refresh()
{
    const Step step = m_model->state().currentStep();
    const bool processing = m_model->isProcessing();

    PreviewStyle::discard(m_breadcrumb);
    // An empty function means a trail without an exit. Only the selection and preview steps offer
    // one, and it asks the same question as Cancel.
    std::function<void()> exit;
    if (step == Step::selectPrecedents || step == Step::previewDocuments)
        exit = [this] { requestCancel(); };
    m_breadcrumb = new WizardBreadcrumb(QStringLiteral("Documents"), QStringLiteral("Generate"), trailStep(), {},
                                        std::move(exit), this);
    // The trail is new on each refresh and so is its exit button, so the button has to be
    // registered again every time. The local name hides the leave() method within this block.
    if (QPushButton *leave = m_breadcrumb->exitButton())
        TestRegisteredModifier::attach(
            leave, QStringLiteral("new_document.exit"), TestControlKind::button, [leave] { leave->click(); },
            &m_screen.controls);
    m_trailSlot->addWidget(m_breadcrumb);
    m_breadcrumb->show();
    m_description->setText(description());
    m_spinner->setVisible(processing);
    m_progressBand->setVisible(step != Step::complete);
    // The bar's class is local to this file, so the member has a more general type. The cast holds
    // because the constructor always puts a StepProgressBar there.
    static_cast<StepProgressBar *>(m_progress)
        ->setPercent(DocumentRunText::stepPercent(step, m_model->state().processingPhase()));

    // A running generation cannot be cancelled from the footer, and reject() applies the same rule
    // to Escape and the window's close button.
    m_cancel->setVisible(step != Step::processing);
    const bool backShown = !processing && (step == Step::selectPrecedents || step == Step::previewDocuments);
    // Steps other than the selection get the second text as well, which does no harm because the
    // button is visible only in the selection and preview steps.
    const QString back =
        step == Step::selectPrecedents ? QStringLiteral("Back to Matter") : QStringLiteral("Back to Precedents");
    m_back->setVisible(backShown);
    m_back->setText(back);
    m_back->setAccessibleName(back);
    // With nothing selected the summary is hidden and Next explains itself in a tooltip; with 2
    // selected the summary appears and the tooltip is cleared.
    const qsizetype selected = m_model->state().selectedPrecedents().size();
    m_selectionSummary->setVisible(step == Step::selectPrecedents && selected > 0);
    m_selectionSummary->setText(DocumentRunText::selectionSummary(selected));
    m_next->setVisible(step == Step::selectPrecedents);
    // Next and Generate both take their enabled state from canAdvance(), so the rule for moving on
    // lives in the model and not in the dialog.
    m_next->setEnabled(m_model->canAdvance());
    m_next->setToolTip(selected == 0 ? QStringLiteral("Select at least one document to generate") : QString());
    m_generate->setVisible(step == Step::previewDocuments);
    m_generate->setEnabled(m_model->canAdvance());
    m_done->setVisible(step == Step::complete);
    // The hidden ones first: the shown one ends as the dialog's default, the one Return presses.
    QPushButton *primary = step == Step::selectPrecedents ? m_next
        : step == Step::previewDocuments                  ? m_generate
        : step == Step::complete                          ? m_done
                                                          : nullptr;
    for (QPushButton *button : {m_next, m_generate, m_done}) {
        if (button != primary)
            button->setDefault(false);
    }
    // In the load and processing steps primary is null, so none of the three footer buttons is
    // made the default and Return does not press a hidden one.
    if (primary)
        primary->setDefault(true);
}

// The message and the engine failure have separate signals. The banner is rebuilt on either, so
// details that arrive after the message still reach it.
void NewDocumentWizardView::refreshBanner()
{
    PreviewStyle::discard(m_banner);
    if (!m_model->state().errorMessage())
        return;
    const ErrorInfo error = bannerError(*m_model);
    // The banner's callbacks hold a pointer that becomes null with the model, so a late click
    // finds nothing to call instead of a deleted object.
    QPointer<NewDocumentViewModel> model = m_model;
    std::function<void()> retry;
    // Left empty for errors that cannot be retried, so the banner receives no retry action for
    // them.
    if (error.canRetry) {
        retry = [model] {
            if (model)
                (void)model->retryAfterFailure();
        };
    }
    m_banner = new CompactErrorBanner(
        error,
        [model] {
            if (model)
                model->state().dismissError();
        },
        std::move(retry), std::nullopt, this);
    m_banner->setObjectName(QStringLiteral("new_document.banner"));
    m_bannerSlot->addWidget(m_banner);
    m_banner->show();
}

// Runs on step changes as well as on notice changes. A notice set during processing stays hidden
// and appears once the wizard is back in the selection.
void NewDocumentWizardView::refreshNotice()
{
    const std::optional<QString> &notice = m_model->state().cancellationNotice();
    m_noticeText->setText(notice.value_or(QString()));
    // A notice left from the run shows only back in the selection.
    m_notice->setVisible(notice.has_value() && m_model->state().currentStep() == Step::selectPrecedents);
}

// Brings the open sheet into line with the model's flag. It may be called again with nothing
// changed: a raised flag with an open sheet, or a lowered flag without one, does nothing.
void NewDocumentWizardView::refreshMissingFieldsSheet()
{
    if (!m_model->preview().showMissingFieldsConfirmation()) {
        if (MissingFieldsSummarySheet *sheet = m_missingFields.data()) {
            // The pointer is cleared before the sheet closes, because closing emits finished and
            // may lead back into this method, which must then find no sheet to close.
            m_missingFields.clear();
            sheet->done(QDialog::Accepted);
        }
        return;
    }
    if (m_missingFields)
        return;
    QPointer<NewDocumentViewModel> model = m_model;
    // The sheet gets a copy of the current empty fields and callbacks that hold the model weakly.
    // If the model has gone, the label lookup falls back to the raw key.
    auto *sheet = new MissingFieldsSummarySheet(
        m_model->state().emptyFields(),
        [model] {
            if (model)
                (void)model->confirmAndRender();
        },
        [model] {
            if (model)
                model->preview().setShowMissingFieldsConfirmation(false);
        },
        [model](const QString &key) { return model ? model->state().displayLabel(key) : key; }, m_screen.controls,
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // However the sheet was closed, the flag goes down, so the model can raise it again later and
    // have that count as a change. Clearing the pointer first keeps the resulting signal from
    // closing the same sheet again.
    connect(sheet, &QDialog::finished, this, [this, model] {
        m_missingFields.clear();
        if (model)
            model->preview().setShowMissingFieldsConfirmation(false);
    });
    // Recorded before opening, so a repeated signal during open() sees this sheet and does not
    // create a second one.
    m_missingFields = sheet;
    m_screen.sheets.open(sheet);
}

// Returns null while no such sheet is open. The sheet deletes itself on closing, so callers should
// not hold on to the pointer.
CrossPackFieldsSheet *NewDocumentWizardView::crossPackFields() const
{
    return m_crossPackFields.data();
}

// Follows its flag in the same way as the missing-fields sheet, but closes through the sheet's own
// dismiss(). No finished handler is connected here, so this class does not lower the flag itself.
void NewDocumentWizardView::refreshCrossPackSheet()
{
    if (!m_model->crossPack().showCrossPackFieldsModal()) {
        if (CrossPackFieldsSheet *sheet = m_crossPackFields.data()) {
            m_crossPackFields.clear();
            sheet->dismiss();
        }
        return;
    }
    if (m_crossPackFields)
        return;
    auto *sheet = new CrossPackFieldsSheet(*m_model, m_screen, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_crossPackFields = sheet;
    m_screen.sheets.open(sheet);
}

// Closes at once when there is nothing to lose and asks first otherwise. The Cancel button and the
// trail's exit lead here too.
void NewDocumentWizardView::requestCancel()
{
    if (!m_model->hasUnusedInput()) {
        leave();
        return;
    }
    AlertRequest alert;
    alert.identifier = QStringLiteral("new_document.discard_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = QStringLiteral("Discard this document run?");
    alert.message = QStringLiteral("You've selected documents or typed values that haven't been used yet. Are you "
                                   "sure you want to discard them?");
    alert.buttons = {{QStringLiteral("Discard"), AlertButton::Role::destructive},
                     {QStringLiteral("Keep Editing"), AlertButton::Role::cancel}};
    // The index refers to the button list above, where Discard is at 0. Reordering that list means
    // changing this test; any other answer leaves the wizard open.
    m_screen.dialogs.alert(alert, this, [this](int button) {
        if (button == 0)
            leave();
    });
}

// During processing the request is ignored, so Escape does nothing until the run moves on. Once
// m_leaving is set the question has been settled, and the call goes straight to the base class.
void NewDocumentWizardView::reject()
{
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    // Escape and the window's close button act as Cancel, in the steps that offer it.
    if (m_model->state().currentStep() != Step::processing)
        requestCancel();
}

// The way out once no further question is needed. The flag makes a second call harmless, for
// instance a Done click that arrives while the dialog is already closing.
void NewDocumentWizardView::leave()
{
    if (m_leaving)
        return;
    m_leaving = true;
    accept();
}

// accept() and the base class's reject() both end here, which makes it the one place for clean-up.
// The model is torn down first, then the child sheets are closed, and the dialog itself finishes
// last.
void NewDocumentWizardView::done(int result)
{
    m_leaving = true;
    if (!m_tornDown && m_model) {
        // Set before the call, so that anything tearDown() triggers, and later the destructor,
        // sees that the work is taken care of.
        m_tornDown = true;
        m_model->tearDown();
    }
    if (m_missingFields) {
        MissingFieldsSummarySheet *sheet = m_missingFields.data();
        m_missingFields.clear();
        // Uses done() and not reject(), so the sheet closes without running its cancel callback.
        // The finished handler still runs and lowers the flag.
        sheet->done(QDialog::Rejected);
    }
    if (m_crossPackFields) {
        CrossPackFieldsSheet *sheet = m_crossPackFields.data();
        m_crossPackFields.clear();
        sheet->dismiss();
    }
    QDialog::done(result);
}
