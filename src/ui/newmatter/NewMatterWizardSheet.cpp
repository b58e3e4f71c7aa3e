#include "ui/newmatter/NewMatterWizardSheet.h"

#include "foundation/errors/ErrorInfo.h"
#include "foundation/text/Sentences.h"
#include "platform/DialogService.h"
#include "templates/TemplateManager.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/CompactErrorBanner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/WizardBreadcrumb.h"
#include "ui/newmatter/ClientSelectionStep.h"
#include "ui/newmatter/CreateClientForm.h"
#include "ui/newmatter/MatterCompleteStep.h"
#include "ui/newmatter/MatterDetailsStep.h"
#include "ui/newmatter/MatterTypeStep.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/newmatter/model/ClientSearchModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kSegments = 4;

// Four capsules, the first `lit` in the accent colour.
class ProgressSegments final : public QWidget
{
public:
    explicit ProgressSegments(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(DesignTokens::size(SizeToken::progressStrip));
        setAccessibleName(QStringLiteral("Progress"));
    }

    void setLit(int lit)
    {
        m_lit = lit;
        setAccessibleDescription(QStringLiteral("Step %1 of %2").arg(lit).arg(kSegments));
        update();
    }
    int lit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal gap = DesignTokens::spacing(SpaceToken::space050);
        const qreal width = (qreal(this->width()) - gap * (kSegments - 1)) / kSegments;
        for (int i = 0; i < kSegments; ++i) {
            QPainterPath capsule;
            const QRectF segment(i * (width + gap), 0, width, height());
            capsule.addRoundedRect(segment, height() / 2.0, height() / 2.0);
            painter.fillPath(capsule,
                             i < m_lit ? DesignTokens::color(ColorToken::accent)
                                       : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.08));
        }
    }

private:
    int m_lit = 0;
};

ErrorInfo creationFailure(const ErrorInfo &cause)
{
    ErrorInfo shown;
    shown.title = QStringLiteral("Cannot Create Matter");
    // The reason first, then what it stopped; nothing hidden behind the details.
    shown.message = joinedSentences({cause.message, QStringLiteral("The matter was not created")});
    shown.severity = ErrorInfo::Severity::error;
    shown.recoverySuggestions = {QStringLiteral("Check that you have write permissions for the selected folder"),
                                 QStringLiteral("Ensure there is sufficient disk space available"),
                                 QStringLiteral("Verify the parent folder exists and is accessible"),
                                 QStringLiteral("Try selecting a different location for the matter"),
                                 QStringLiteral("Close any applications that might be locking the folder")};
    shown.canRetry = true;
    return shown;
}

ErrorInfo clientNotSynced(const QString &warning)
{
    ErrorInfo shown;
    shown.title = QStringLiteral("Client not synced to Notion");
    shown.message = warning;
    shown.severity = ErrorInfo::Severity::warning;
    return shown;
}

} // namespace

NewMatterWizardSheet::NewMatterWizardSheet(NewMatterViewModel *model, const Services &services, Actions actions,
                                           const ScreenContext &context, QWidget *parent)
    : QDialog(parent), m_model(model), m_services(services), m_actions(std::move(actions)), m_context(context),
      m_subtitle(NewMatterLook::label(QString(), TypeToken::subheadline, ColorToken::secondary, this)),
      m_progress(new ProgressSegments(this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_back(new QPushButton(this)), m_creatingClient(new QWidget(this)),
      m_blockedReason(NewMatterLook::label(QString(), TypeToken::caption, ColorToken::secondary, this)),
      m_next(new QPushButton(this)), m_done(new QPushButton(QStringLiteral("Done"), this))
{
    model->setParent(this);
    setWindowTitle(QStringLiteral("New Matter"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::newMatterWizard));
    resize(DesignTokens::sheetSize(SheetSizeToken::newMatterWizardOpening));
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, DesignTokens::color(ColorToken::canvasBackground));
    setPalette(canvas);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(
        DesignTokens::margins(SpaceToken::space300, SpaceToken::space100, SpaceToken::space300, SpaceToken::space0));
    column->addLayout(m_bannerSlot);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_breadcrumbSlot = new QVBoxLayout;
    m_breadcrumbSlot->setContentsMargins({});
    header->addLayout(m_breadcrumbSlot);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const int titleExtent = QFontMetrics(DesignTokens::font(TypeToken::title2, font())).height();
    titleRow->addWidget(NewMatterLook::symbol(QStringLiteral("folder.badge.plus"), titleExtent,
                                              DesignTokens::color(ColorToken::accent), this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = NewMatterLook::label(QStringLiteral("New Matter"), TypeToken::title2, ColorToken::primary, this);
    title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::Bold));
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    titleRow->addLayout(titles, 1);
    header->addLayout(titleRow);
    header->addWidget(m_progress);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    m_stepSlot = new QVBoxLayout;
    m_stepSlot->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    column->addLayout(m_stepSlot, 1);
    column->addWidget(horizontalDivider(this));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space150));
    bar->addWidget(m_cancel);
    bar->addStretch(1);
    m_back->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("chevron.left"), 12,
                                                    DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
    m_back->setToolTip(QStringLiteral("Returns to the previous step"));
    bar->addWidget(m_back);
    auto *creating = new QHBoxLayout(m_creatingClient);
    creating->setContentsMargins(0, 0, DesignTokens::spacing(SpaceToken::space100), 0);
    creating->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    creating->addWidget(new BusySpinner(DesignTokens::spacing(SpaceToken::space200), m_creatingClient));
    creating->addWidget(
        NewMatterLook::label(QStringLiteral("Creating client…"), TypeToken::callout, ColorToken::secondary, this));
    bar->addWidget(m_creatingClient);
    m_blockedReason->setObjectName(QStringLiteral("new_matter.blocked_reason"));
    bar->addWidget(m_blockedReason);
    bar->addSpacing(DesignTokens::spacing(SpaceToken::space100));
    bar->addWidget(m_next);
    bar->addWidget(m_done);
    column->addLayout(bar);

    // Return presses the step's primary button (refreshBar() makes the shown one the default).
    for (QPushButton *button : {m_cancel, m_back})
        button->setAutoDefault(false);

    TestControlRegistry *controls = &m_context.controls;
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("new_matter.cancel"), TestControlKind::button, [this] { requestCancel(); }, controls);
    TestRegisteredModifier::attach(
        m_back, QStringLiteral("new_matter.back"), TestControlKind::button, [this] { goBack(); }, controls);
    TestRegisteredModifier::attach(
        m_next, QStringLiteral("new_matter.next"), TestControlKind::button, [this] { goForward(); }, controls);
    TestRegisteredModifier::attach(
        m_done, QStringLiteral("new_matter.done"), TestControlKind::button, [this] { leave(false); }, controls);
    connect(m_cancel, &QPushButton::clicked, this, &NewMatterWizardSheet::requestCancel);
    connect(m_back, &QPushButton::clicked, this, &NewMatterWizardSheet::goBack);
    connect(m_next, &QPushButton::clicked, this, &NewMatterWizardSheet::goForward);
    connect(m_done, &QPushButton::clicked, this, [this] { leave(false); });

    connect(model, &NewMatterViewModel::currentStepChanged, this, [this] {
        const std::optional<Step> from = m_builtStep;
        const Step to = m_model->currentStep();
        const bool clientMade = from == Step::createClient && to == Step::selectClient
            && m_model->selectedClients().size() > m_clientsBeforeForm;
        if (to == Step::createClient)
            m_clientsBeforeForm = m_model->selectedClients().size();
        buildStep();
        refreshHeader();
        refreshBar();
        refreshBanner();
        // The new step is read first: the focus goes into it, not to the footer. A client just made
        // goes on past the clients chosen (not to the new one's remove button): to the search, or to
        // Add Another Client, where Return goes on with Next.
        auto *clients = qobject_cast<ClientSelectionStep *>(m_stepView);
        if (clientMade && clients)
            clients->focusPastSelected();
        else
            focusStep();
    });
    connect(model, &NewMatterViewModel::selectedClientsChanged, this, [this] {
        refreshHeader();
        refreshBar();
    });
    connect(model, &NewMatterViewModel::busyChanged, this, &NewMatterWizardSheet::refreshBar);
    for (auto signal : {&NewMatterViewModel::fillDetailsNowChanged, &NewMatterViewModel::formDataChanged,
                        &NewMatterViewModel::newClientDataChanged, &NewMatterViewModel::selectedMatterTypeChanged,
                        &NewMatterViewModel::previewMatterNumberChanged})
        connect(model, signal, this, &NewMatterWizardSheet::refreshBar);
    connect(model, &NewMatterViewModel::errorChanged, this, &NewMatterWizardSheet::refreshBanner);
    connect(model, &NewMatterViewModel::notionCreationWarningChanged, this, &NewMatterWizardSheet::refreshBanner);
    connect(model, &NewMatterViewModel::localOnlyClientIdsChanged, this, [this] {
        if (m_model->localOnlyClientIds().size() != m_localOnlyCount) {
            m_localOnlyCount = m_model->localOnlyClientIds().size();
            m_clientWarningDismissed = false;
            refreshBanner();
        }
    });
    connect(model, &NewMatterViewModel::lastCreatedMatterChanged, this, &NewMatterWizardSheet::noticeCreatedMatter);

    buildStep();
    refreshHeader();
    refreshBar();
    refreshBanner();
}

NewMatterWizardSheet::~NewMatterWizardSheet() = default;

QString NewMatterWizardSheet::breadcrumbStep(Step step)
{
    switch (step) {
    case Step::selectClient:
        return QStringLiteral("Client");
    case Step::createClient:
        return QStringLiteral("New Client");
    case Step::selectMatterType:
        return QStringLiteral("Matter Type");
    case Step::fillMatterDetails:
        return QStringLiteral("Details");
    case Step::creating:
        return QStringLiteral("Creating");
    case Step::complete:
        return QStringLiteral("Complete");
    }
    return {};
}

QString NewMatterWizardSheet::subtitle(Step step, qsizetype clientCount)
{
    switch (step) {
    case Step::selectClient:
        if (clientCount == 0)
            return QStringLiteral("Select or create clients");
        if (clientCount == 1)
            return QStringLiteral("1 client selected — add more or proceed");
        return QString::number(clientCount) + QStringLiteral(" clients selected");
    case Step::createClient:
        return QStringLiteral("Create new client");
    case Step::selectMatterType:
        return QStringLiteral("Choose matter type");
    case Step::fillMatterDetails:
        return QStringLiteral("Enter matter details");
    case Step::creating:
        return QStringLiteral("Creating matter...");
    case Step::complete:
        return QStringLiteral("Matter created successfully!");
    }
    return {};
}

int NewMatterWizardSheet::progressValue(Step step)
{
    switch (step) {
    case Step::selectClient:
    case Step::createClient:
        return 1;
    case Step::selectMatterType:
        return 2;
    case Step::fillMatterDetails:
        return 3;
    case Step::creating:
    case Step::complete:
        return 4;
    }
    return 1;
}

std::optional<QString> NewMatterWizardSheet::backLabel(Step step)
{
    switch (step) {
    case Step::createClient:
        return QStringLiteral("Back to Clients");
    case Step::selectMatterType:
        return QStringLiteral("Back to Client");
    case Step::fillMatterDetails:
        return QStringLiteral("Back to Matter Type");
    default:
        return std::nullopt;
    }
}

QString NewMatterWizardSheet::primaryLabel(Step step)
{
    switch (step) {
    case Step::createClient:
        return QStringLiteral("Create New Client");
    case Step::fillMatterDetails:
        return QStringLiteral("Create Matter");
    case Step::complete:
        return QStringLiteral("Done");
    default:
        return QStringLiteral("Next");
    }
}

void NewMatterWizardSheet::requestCancel()
{
    if (!offersCancel(m_model->currentStep()))
        return;
    if (!m_model->hasUnusedInput()) {
        leave(true);
        return;
    }
    AlertRequest alert;
    alert.identifier = QStringLiteral("new_matter.discard_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = QStringLiteral("Discard this matter?");
    alert.message = QStringLiteral("You've entered details that haven't been saved. Are you sure you want to discard "
                                   "them?");
    alert.buttons = {{QStringLiteral("Discard"), AlertButton::Role::destructive},
                     {QStringLiteral("Keep Editing"), AlertButton::Role::cancel}};
    m_context.dialogs.alert(alert, this, [this](int button) {
        if (button == 0)
            leave(true);
    });
}

void NewMatterWizardSheet::goBack()
{
    switch (m_model->currentStep()) {
    case Step::createClient:
    case Step::selectMatterType:
        m_model->setCurrentStep(Step::selectClient);
        break;
    case Step::fillMatterDetails:
        m_model->setCurrentStep(Step::selectMatterType);
        break;
    default:
        break;
    }
}

void NewMatterWizardSheet::goForward()
{
    if (m_model->isProcessing())
        return;
    switch (m_model->currentStep()) {
    case Step::selectClient:
        m_model->proceedFromClientSelection();
        break;
    case Step::createClient:
        if (!m_model->createClientBlockedReason())
            (void)m_model->createNewClient();
        break;
    case Step::selectMatterType:
        if (m_model->selectedMatterType())
            m_model->setCurrentStep(Step::fillMatterDetails);
        break;
    case Step::fillMatterDetails:
        if (m_model->canAdvance())
            (void)m_model->createMatter();
        break;
    case Step::creating:
    case Step::complete:
        break;
    }
}

void NewMatterWizardSheet::reject()
{
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    // Escape and the window's close button leave as Cancel does; nothing leaves mid-creation.
    const Step step = m_model->currentStep();
    if (step == Step::complete)
        leave(false);
    else
        requestCancel();
}

void NewMatterWizardSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The sheet opens on its step, never on the footer's Cancel.
    focusStep();
    if (m_started)
        return;
    m_started = true;
    QPointer<NewMatterViewModel> model = m_model;
    m_model->loadInitialData().then(this, [model] {
        if (model)
            (void)model->prefillLinkedClient();
    });
}

void NewMatterWizardSheet::leave(bool cancelled)
{
    if (m_leaving)
        return;
    m_leaving = true;
    if (cancelled && m_actions.onCancel)
        m_actions.onCancel();
    if (cancelled)
        QDialog::reject();
    else
        accept();
}

void NewMatterWizardSheet::buildStep()
{
    const Step step = m_model->currentStep();
    if (m_builtStep == step)
        return;
    m_builtStep = step;
    NewMatterLook::discard(m_stepView);
    NewMatterViewModel &model = *m_model;
    switch (step) {
    case Step::selectClient:
        m_stepView = new ClientSelectionStep(
            model,
            new ClientSearchModel(ClientSearchModel::Services{
                .crm = m_services.crm, .configuration = m_services.configuration, .clock = m_context.clock}),
            m_services.configuration, m_context, this);
        break;
    case Step::createClient:
        m_stepView = new CreateClientForm(model, m_context, this);
        break;
    case Step::selectMatterType:
        m_stepView = new MatterTypeStep(model, m_services.templates, m_actions.openPreferences, m_context, this);
        break;
    case Step::fillMatterDetails:
        if (model.selectedMatterType())
            m_stepView = new MatterDetailsStep(model, m_services.defaults, m_context, this);
        break;
    case Step::creating:
        m_stepView = new LoadingStateView(QStringLiteral("Creating Matter"),
                                          QStringLiteral("This may take a moment..."), m_context.motion, this);
        m_stepView->setAccessibleName(QStringLiteral("Creating Matter, please wait"));
        break;
    case Step::complete: {
        MatterCompleteStep::Actions complete;
        complete.showInFiles = m_actions.showInFiles;
        complete.openMatter = m_actions.openMatter;
        complete.dismiss = [this] { leave(false); };
        m_stepView = new MatterCompleteStep(model, std::move(complete), m_context, this);
        break;
    }
    }
    if (auto *clients = qobject_cast<ClientSelectionStep *>(m_stepView))
        connect(clients, &ClientSelectionStep::tabStopsChanged, this, &NewMatterWizardSheet::orderFocus);
    if (m_stepView) {
        m_stepSlot->addWidget(m_stepView);
        m_stepView->show();
    }
}

void NewMatterWizardSheet::refreshHeader()
{
    const Step step = m_model->currentStep();
    NewMatterLook::discard(m_breadcrumb);
    std::function<void()> exit;
    if (step == Step::createClient || step == Step::selectMatterType || step == Step::fillMatterDetails)
        exit = [this] { requestCancel(); };
    auto *breadcrumb = new WizardBreadcrumb(QStringLiteral("Matters"), QStringLiteral("New Matter"),
                                            breadcrumbStep(step), {}, std::move(exit), this);
    m_breadcrumb = breadcrumb;
    if (QPushButton *leave = breadcrumb->exitButton())
        TestRegisteredModifier::attach(
            leave, QStringLiteral("new_matter.exit"), TestControlKind::button, [leave] { leave->click(); },
            &m_context.controls);
    m_breadcrumbSlot->addWidget(m_breadcrumb);
    m_subtitle->setText(subtitle(step, m_model->selectedClients().size()));
    static_cast<ProgressSegments *>(m_progress)->setLit(progressValue(step));
    orderFocus();
}

void NewMatterWizardSheet::refreshBar()
{
    const Step step = m_model->currentStep();
    const bool processing = m_model->isProcessing();
    m_cancel->setVisible(offersCancel(step));
    const std::optional<QString> back = backLabel(step);
    m_back->setVisible(back.has_value());
    m_back->setText(back.value_or(QString()));
    m_back->setAccessibleName(back.value_or(QString()));
    m_creatingClient->setVisible(processing && step == Step::createClient);

    const bool complete = step == Step::complete;
    m_done->setVisible(complete);
    m_next->setVisible(!complete);
    m_next->setText(primaryLabel(step));
    // The hidden one first: the shown one ends as the dialog's default, the one Return presses.
    (complete ? m_next : m_done)->setDefault(false);
    (complete ? m_done : m_next)->setDefault(true);
    bool canAdvance = false;
    std::optional<QString> blocked;
    switch (step) {
    case Step::selectClient:
    case Step::fillMatterDetails:
        canAdvance = m_model->canAdvance();
        blocked = m_model->advanceBlockedReason();
        break;
    case Step::createClient:
        blocked = m_model->createClientBlockedReason();
        canAdvance = !blocked;
        break;
    case Step::selectMatterType:
        canAdvance = m_model->selectedMatterType().has_value();
        blocked = m_model->advanceBlockedReason();
        break;
    case Step::creating:
    case Step::complete:
        break;
    }
    // A primary button that goes off under the focus (a client being created) hands it to the step,
    // never to the footer's Cancel.
    const bool nextHadFocus = m_next->hasFocus();
    m_next->setEnabled(canAdvance && !processing && step != Step::creating);
    if (nextHadFocus && !m_next->isEnabled())
        focusStep();
    const bool showsReason = !complete && !canAdvance && !processing && blocked.has_value();
    m_blockedReason->setText(blocked.value_or(QString()));
    m_blockedReason->setVisible(showsReason);
}

void NewMatterWizardSheet::refreshBanner()
{
    NewMatterLook::discard(m_banner);
    if (const std::optional<ErrorInfo> &error = m_model->error()) {
        QPointer<NewMatterViewModel> model = m_model;
        m_banner = new CompactErrorBanner(creationFailure(*error), [model] {
            if (model)
                model->clearError();
        });
    } else if (m_model->currentStep() == Step::selectClient && !m_clientWarningDismissed
               && m_model->notionCreationWarning()) {
        m_banner = new CompactErrorBanner(clientNotSynced(*m_model->notionCreationWarning()), [this] {
            m_clientWarningDismissed = true;
            refreshBanner();
        });
    }
    if (m_banner) {
        m_banner->setObjectName(QStringLiteral("new_matter.banner"));
        m_bannerSlot->addWidget(m_banner);
    }
    orderFocus();
}

void NewMatterWizardSheet::focusStep()
{
    if (auto *details = qobject_cast<MatterDetailsStep *>(m_stepView))
        details->focusFirstField();
    else
        FocusOrder::focusFirst(m_stepView);
}

void NewMatterWizardSheet::orderFocus()
{
    // The step, the header and the banner are made again as the wizard moves on, after the footer.
    FocusOrder::chain({m_banner, m_breadcrumb, m_stepView, m_cancel, m_back, m_next, m_done});
}

void NewMatterWizardSheet::noticeCreatedMatter()
{
    const std::optional<NewMatterViewModel::CreatedMatter> &created = m_model->lastCreatedMatter();
    if (!created || m_notifiedNumber == created->matterNumber)
        return;
    m_notifiedNumber = created->matterNumber;
    if (m_actions.onMatterCreated)
        m_actions.onMatterCreated(created->matterId, created->matterNumber);
}
