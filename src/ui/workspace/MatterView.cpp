#include "ui/workspace/MatterView.h"

#include "foundation/files/ImageFileTypes.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/MatterManager.h"
#include "platform/DialogService.h"
#include "records/MatterLoadFailure.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/ErrorBannerView.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/MatterFileDropTarget.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SteppedBuild.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TintedBanner.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/IntakeFlashHold.h"
#include "ui/workspace/IntakeOverlays.h"
#include "ui/workspace/MatterActionLayers.h"
#include "ui/workspace/MatterBanners.h"
#include "ui/workspace/MatterHeader.h"
#include "ui/workspace/MatterIntake.h"
#include "ui/workspace/MatterInteractionMonitor.h"
#include "ui/workspace/MatterSaveBar.h"
#include "ui/workspace/MatterSidebar.h"
#include "ui/workspace/MatterToolbar.h"
#include "ui/workspace/MatterWindowDesktop.h"
#include "ui/workspace/RemindersPrimerState.h"
#include "ui/workspace/ScreeningSheetPresenter.h"
#include "ui/workspace/SyncConflictBanner.h"
#include "ui/workspace/intake/IntakeReviewPresenter.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterInterview.h"
#include "ui/workspace/model/MatterLifecycle.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SyncConflictModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QFrame *verticalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// A banner that was not shown before enters: it slides down from the top edge while fading in.
void slideIn(QWidget *banner, bool reduceMotion)
{
    const qreal height = banner->sizeHint().height();
    auto *layer = new EffectLayer(banner, InteractionLooks::bannerEntry(false, reduceMotion, height), banner);
    layer->moveTo(InteractionLooks::bannerEntry(true, reduceMotion, height),
                  InteractionLooks::bannerEntryTransition(reduceMotion));
}

// A banner whose condition has passed leaves the way it came: a copy of it, inert, slides back up
// while fading out and is deleted when it has gone.
void slideOut(QWidget *banner, bool reduceMotion)
{
    const qreal height = banner->sizeHint().height();
    auto *layer = new EffectLayer(banner, InteractionLooks::bannerEntry(true, reduceMotion, height), banner);
    layer->moveTo(InteractionLooks::bannerEntry(false, reduceMotion, height),
                  InteractionLooks::bannerEntryTransition(reduceMotion));
    if (QSequentialAnimationGroup *animation = layer->animation())
        QObject::connect(animation, &QAbstractAnimation::finished, banner, [banner] {
            banner->hide();
            banner->deleteLater();
        });
    else
        banner->deleteLater();
}

} // namespace

MatterView::MatterView(const Services &services, const ScreenContext &screen, const QString &matterFolder,
                       std::function<void()> onRequestClose, const QStringList &droppedFiles, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_services(services)
{
    setObjectName(QStringLiteral("matter.view"));
    m_workspace = std::make_shared<MatterWorkspace>(m_services.workspace);
    m_session = new MatterSession(m_workspace, m_services.session, matterFolder, std::move(onRequestClose), this);
    m_undoStack = new QUndoStack(this);
    m_desktop =
        std::make_unique<MatterWindowDesktop>(*this, screen, m_services.workspace.matter.matters.folderRevealer());
    m_workspace->actions().setDesktop(m_desktop->desktop());
    OpenMatter &matter = m_workspace->matter();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(0);
    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins({});
    columnLayout->setSpacing(0);
    if (m_services.makeIntake)
        m_intake = m_services.makeIntake(this);
    std::function<void()> readDocument;
    if (m_intake)
        readDocument = [this] { readDocuments(); };
    m_toolbar = new MatterToolbar({matter, m_workspace->navigation(), m_workspace->estate(), m_workspace->actions()},
                                  *m_session, m_services.session.recentMatters, screen,
                                  {[this] { openNewDocument(); }, readDocument, m_services.updateBadge}, column);
    columnLayout->addWidget(m_toolbar);
    m_header = new MatterHeader(matter, m_workspace->saveState(), column);
    columnLayout->addWidget(m_header);
    // The number and type beneath the title, for the control socket to read (only then: the label
    // keeps its text as its accessible name otherwise).
    if (m_screen.controls.enabled())
        TestRegisteredModifier::attach(m_header->subtitle(), QStringLiteral("matter.header.subtitle"),
                                       TestControlKind::action, {}, &m_screen.controls);

    m_banners = new QWidget(column);
    m_bannersLayout = new QVBoxLayout(m_banners);
    m_bannersLayout->setContentsMargins(
        DesignTokens::margins(SpaceToken::space200, SpaceToken::space100, SpaceToken::space200, SpaceToken::space0));
    m_bannersLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    columnLayout->addWidget(m_banners);

    m_body = new QStackedWidget(column);
    m_loading = new LoadingStateView(QStringLiteral("Loading matter..."), std::nullopt, screen.motion, m_body);
    m_loading->setObjectName(QStringLiteral("matter.loading"));
    m_split = new QWidget(m_body);
    auto *split = new QHBoxLayout(m_split);
    split->setContentsMargins({});
    split->setSpacing(0);
    m_sidebar = new MatterSidebar(m_workspace->sidebar(), screen, m_split);
    m_sidebar->setFixedWidth(DesignTokens::size(SizeToken::matterSidebar));
    split->addWidget(m_sidebar);
    split->addWidget(verticalDivider(m_split));
    m_pane = new QWidget(m_split);
    m_pane->setMinimumWidth(DesignTokens::size(SizeToken::matterPaneMinimum));
    m_paneLayout = new QVBoxLayout(m_pane);
    m_paneLayout->setContentsMargins({});
    split->addWidget(m_pane, 1);
    m_body->addWidget(m_loading);
    m_body->addWidget(m_split);
    columnLayout->addWidget(m_body, 1);

    m_saveBar = new MatterSaveBar(matter, m_workspace->saveState(), screen, column);
    columnLayout->addWidget(m_saveBar);
    row->addWidget(column, 1);
    // Over the bottom of the column, outside its layout: the running action and the last result.
    m_actionProgress = new ActionProgressStrip(m_workspace->actions(), screen, column);
    m_feedbackToast = new ActionFeedbackToast(m_workspace->feedback(), screen, column);
    m_actionProgress->setFloor(m_saveBar);
    m_feedbackToast->setFloor(m_saveBar);
    m_feedbackToast->setLane(m_pane);

    m_inspector = new QScrollArea(this);
    m_inspector->setObjectName(QStringLiteral("matter.inspector"));
    m_inspector->setFixedWidth(DesignTokens::size(SizeToken::matterInspector));
    m_inspector->setFocusPolicy(Qt::NoFocus); // Tab goes to the inspector's rows
    auto *inspectorContent = new QWidget(m_inspector);
    m_inspectorLayout = new QVBoxLayout(inspectorContent);
    m_inspectorLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    static_cast<QScrollArea *>(m_inspector)->setWidget(inspectorContent);
    static_cast<QScrollArea *>(m_inspector)->setWidgetResizable(true);
    row->addWidget(m_inspector);

    const auto refresh = [this] { scheduleRefresh(); };
    for (auto change : {OpenMatter::Change::readOnly, OpenMatter::Change::formStore, OpenMatter::Change::metadata,
                        OpenMatter::Change::matterTemplate})
        matter.onChanged(change, this, refresh);
    for (auto change :
         {MatterLifecycle::Change::loading, MatterLifecycle::Change::saveError, MatterLifecycle::Change::loadFailure})
        m_workspace->lifecycle().onLifecycleChanged(change, this, refresh);
    m_workspace->navigation().onMoved(MatterNavigation::Move::section, this, refresh);
    m_workspace->interview().onShownChanged(this, refresh);
    connect(&m_workspace->criticalDates(), &CriticalDatesModel::compiledCalendarChanged, this,
            &MatterView::scheduleRefresh);
    connect(&m_workspace->syncConflict(), &SyncConflictModel::changed, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::lockStateChanged, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::inspectorChanged, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::notificationAuthStatusChanged, this, &MatterView::scheduleRefresh);
    connect(&m_session->primer(), &RemindersPrimerState::dismissedChanged, this, &MatterView::scheduleRefresh);
    new ScreeningSheetPresenter(m_workspace->screening(), this, m_screen, this);

    addHiddenCommands();
    connectIntake();
    refreshBanners();
    refreshBody();
    refreshInspector();
    orderTabStops();
    m_opened = m_session->start();
    m_session->dropFiles(droppedFiles);
}

MatterView::~MatterView()
{
    (void)tearDown();
}

QString MatterView::matterFolder() const
{
    return m_session->matterFolder();
}

void MatterView::requestClose()
{
    m_session->requestClose();
}

QFuture<void> MatterView::tearDown()
{
    // Form edits of this window cannot be undone once it has gone.
    m_undoStack->clear();
    delete std::exchange(m_interactionMonitor, nullptr);
    return m_session->tearDown();
}

void MatterView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The banners take their colours from the appearance: a new one draws them anew.
    if (event->type() == QEvent::PaletteChange) {
        refreshBanners();
        orderTabStops(); // the banners made again are read under the header, not after the inspector
    }
}

void MatterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Out of sight (made and laid out before it shows) it could not grow its window for the inspector:
    // the window takes what its layout needs now rather than cutting the view off.
    if (QWidget *host = window(); host != this) {
        if (const QSize needed = host->size().expandedTo(host->minimumSizeHint()); needed != host->size())
            host->resize(needed);
    }
    // One monitor, however often the view comes on screen.
    if (!m_interactionMonitor && !m_session->isTornDown()) {
        MatterSession *session = m_session;
        m_interactionMonitor = new MatterInteractionMonitor(
            *this, [session] { session->recordInteraction(); }, this);
    }
}

void MatterView::addHiddenCommands()
{
    MatterSession *session = m_session;
    MatterWorkspace *workspace = m_workspace.get();
    const struct
    {
        const char *id;
        QKeySequence keys;
        std::function<void()> run;
    } commands[] = {
        {"matter.close", QKeySequence(Qt::CTRL | Qt::Key_W), [session] { session->requestClose(); }},
        {"matter.refresh_documents", QKeySequence(Qt::CTRL | Qt::Key_R),
         [workspace] { (void)workspace->matter().refreshGeneratedDocuments(); }},
        {"matter.email_client", QKeySequence(Qt::CTRL | Qt::Key_E),
         [workspace] { (void)workspace->actions().executeAction(MatterAction::emailClient); }},
    };
    for (const auto &command : commands) {
        // In the main window the menu holds these keys and reaches the matter through its requests.
        if (m_session->isOwnWindow()) {
            auto *shortcut = new QShortcut(command.keys, this);
            shortcut->setObjectName(QLatin1String(command.id) + QStringLiteral(".shortcut"));
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, command.run);
        }
        // Never seen: it stands for the command in the control registry.
        auto *anchor = new QWidget(this);
        anchor->setFixedSize(0, 0);
        TestRegisteredModifier::attach(anchor, QLatin1String(command.id), TestControlKind::button, command.run,
                                       &m_screen.controls);
    }
}

void MatterView::openNewDocument()
{
    if (!m_services.newDocument)
        return;
    const std::weak_ptr<MatterWorkspace> workspace = m_workspace;
    m_services.newDocument(m_session->matterFolder(), *this, [workspace] {
        if (const auto shown = workspace.lock())
            (void)shown->matter().refreshGeneratedDocuments();
    });
}

void MatterView::connectIntake()
{
    if (!m_intake)
        return;
    m_flashHold = new IntakeFlashHold(m_screen.clock, this);
    IntakeFlashHold *hold = m_flashHold;
    MatterIntake *intake = m_intake;
    m_intakeStatus = new IntakeStatusLine(
        [hold, intake] {
            // The held line goes at once; the undo reports in a line of its own.
            hold->release();
            intake->undoLastApply();
        },
        &m_screen.controls, this);
    m_intakeBusy = new IntakeBusyOverlay(m_screen.motion, &m_screen.controls, this);
    connect(m_intake, &MatterIntake::busyMessageChanged, this, [this] {
        const std::optional<QString> busy = m_intake->busyMessage();
        m_intakeBusy->setMessage(busy);
        // The toolbar and header under the wash wait with the rest of the matter: their buttons and
        // words are out of use, not merely painted over.
        m_toolbar->setEnabled(!busy);
        m_header->setEnabled(!busy);
    });
    connect(m_session, &MatterSession::intakeRequested, this, [this](const QStringList &files) {
        m_intake->enqueue(files, m_workspace->intakeMatter(), m_session->matterFolder());
    });
    connect(m_intake, &MatterIntake::failureChanged, this, &MatterView::showIntakeFailure);
    connect(m_intake, &MatterIntake::statusFlashChanged, this, [this] {
        m_flashHold->flashChanged(m_intake->statusFlash(), m_intake->canUndoLastApply());
        refreshIntakeStatus();
    });
    connect(m_flashHold, &IntakeFlashHold::heldChanged, this, &MatterView::refreshIntakeStatus);
    new IntakeReviewPresenter(*m_intake, m_screen, this, this);
    // Never seen: it takes the control socket's drops for the matter, as the window's drop target does.
    auto *dropAnchor = new QWidget(this);
    dropAnchor->setFixedSize(0, 0);
    MatterSession *session = m_session;
    TestRegisteredModifier::attachDropTarget(
        dropAnchor, QStringLiteral("matter.drop"),
        [session](const QList<QUrl> &urls) { session->dropFiles(MatterFileDropTarget::localFiles(urls)); },
        &m_screen.controls);
}

void MatterView::readDocuments()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFiles;
    request.title = QStringLiteral("Read Document");
    request.prompt = QStringLiteral("Read");
    QStringList patterns{QStringLiteral("*.pdf")};
    for (const QString &extension : intakeImageExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    request.nameFilters = {QStringLiteral("PDF documents and images (") + patterns.join(QLatin1Char(' '))
                           + QLatin1Char(')')};
    m_screen.dialogs.choosePaths(request, this, [this](const QStringList &files) {
        // A cancelled panel reads nothing and says nothing.
        if (!files.isEmpty() && m_intake)
            m_intake->enqueue(files, m_workspace->intakeMatter(), m_session->matterFolder());
    });
}

void MatterView::showIntakeFailure()
{
    const auto failure = m_intake->failure();
    if (!failure)
        return;
    AlertRequest request;
    request.identifier = QStringLiteral("matter.intake.failure");
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Couldn't read the document");
    request.message = MatterIntake::failureText(*failure);
    request.buttons = {{QStringLiteral("File to Correspondence"), AlertButton::Role::defaultAction},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    const QString source = failure->sourceFile;
    m_screen.dialogs.alert(request, this, [this, source](int button) {
        if (button == 0)
            m_intake->fileAsIs(source);
        else
            m_intake->dismissFailure();
    });
}

void MatterView::refreshIntakeStatus()
{
    // Over the top of the matter's body, below its toolbar and header.
    const int top = m_body->mapTo(this, QPoint(0, 0)).y();
    m_intakeStatus->show(m_flashHold->shown(m_intake->statusFlash()), m_intake->canUndoLastApply(),
                         top + DesignTokens::spacing(SpaceToken::space150));
}

void MatterView::scheduleRefresh()
{
    // A change may come from inside a view about to be replaced: it is replaced once the turn ends.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            refreshBanners();
            refreshBody();
            refreshInspector();
            orderTabStops();
        },
        Qt::QueuedConnection);
}

void MatterView::refreshBanners()
{
    clearLayout(m_bannersLayout);
    const auto add = [this](QWidget *banner) {
        m_bannersLayout->addWidget(banner);
        banner->show();
    };
    MatterSession *session = m_session;
    QList<std::pair<int, TintedBannerContent>> shown;
    for (MatterBanner banner : MatterBanners::tinted(*m_session, m_screen.clock.now())) {
        switch (banner.kind) {
        case MatterBanner::Kind::lockConflict:
            banner.content.action = [session] { session->confirmTakeOver(); };
            break;
        case MatterBanner::Kind::lockReleased:
            banner.content.action = [session] { (void)session->reacquireEditingLock(); };
            break;
        case MatterBanner::Kind::remindersOff:
            banner.content.action = [session] { session->openNotificationSettings(); };
            break;
        case MatterBanner::Kind::remindersPrimer:
            banner.content.action = [session] { session->turnOnReminders(); };
            banner.content.onDismiss = [session] { session->primer().dismiss(); };
            break;
        case MatterBanner::Kind::takeOverFailed:
        case MatterBanner::Kind::strandedEdits:
        case MatterBanner::Kind::lockFailure:
            break;
        }
        auto *tinted = new TintedBanner(banner.content, QString(), nullptr, m_banners);
        if (QWidget *button = tinted->actionButton())
            TestRegisteredModifier::attach(button, banner.actionIdentifier, TestControlKind::button,
                                           banner.content.action, &m_screen.controls);
        if (QWidget *dismiss = tinted->dismissButton())
            TestRegisteredModifier::attach(dismiss, banner.dismissIdentifier, TestControlKind::button,
                                           banner.content.onDismiss, &m_screen.controls);
        add(tinted);
        const auto wasShown = [kind = int(banner.kind)](const auto &entry) { return entry.first == kind; };
        if (std::none_of(m_shownBanners.cbegin(), m_shownBanners.cend(), wasShown))
            slideIn(tinted, m_screen.motion.reduceMotion());
        shown.append({int(banner.kind), banner.content});
    }
    for (qsizetype index = 0; index < m_shownBanners.size(); ++index) {
        const auto &[kind, content] = m_shownBanners.at(index);
        const auto stillShown = [kind](const auto &entry) { return entry.first == kind; };
        if (std::any_of(shown.cbegin(), shown.cend(), stillShown))
            continue;
        TintedBannerContent inert = content;
        if (inert.action)
            inert.action = [] {};
        if (inert.onDismiss)
            inert.onDismiss = [] {};
        auto *leaving = new TintedBanner(inert, QString(), nullptr, m_banners);
        leaving->setObjectName(QStringLiteral("matter.banner.leaving"));
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QWidget *child : leaving->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_bannersLayout->insertWidget(int(std::min(index, qsizetype(m_bannersLayout->count()))), leaving);
        leaving->show();
        slideOut(leaving, m_screen.motion.reduceMotion());
    }
    m_shownBanners = shown;
    const MatterLifecycle &lifecycle = m_workspace->lifecycle();
    if (const auto &error = lifecycle.loadFailure()) {
        auto *banner = new ErrorBannerView(
            *error, [session] { session->dismissLoadError(); }, [session] { (void)session->retryLoad(); }, std::nullopt,
            m_banners);
        if (QWidget *retry = banner->retryButton())
            TestRegisteredModifier::attach(
                retry, QStringLiteral("matter.error.retry"), TestControlKind::button,
                [session] { (void)session->retryLoad(); }, &m_screen.controls);
        registerBannerButtons(*banner, QStringLiteral("matter.error."));
        add(banner);
    }
    if (m_workspace->syncConflict().isShown())
        add(new SyncConflictBanner(m_workspace->syncConflict(), &m_screen.controls, m_banners));
    if (const auto &saveError = lifecycle.saveError()) {
        ErrorInfo info;
        info.title = QStringLiteral("Couldn't Save Changes");
        info.message = saveError->kind == MatterViewError::Kind::changedElsewhere
            ? saveError->description()
            : QStringLiteral("Your edits are still here — they just haven't been written to the matter file yet.");
        info.technicalDetails = lifecycle.saveErrorDescription();
        info.canRetry = true;
        auto *banner = new ErrorBannerView(
            info, [] {}, [session] { session->retrySave(); }, std::nullopt, m_banners);
        banner->dismissButton()->hide();
        if (QWidget *retry = banner->retryButton())
            TestRegisteredModifier::attach(
                retry, QStringLiteral("matter.saveError.retry"), TestControlKind::button,
                [session] { session->retrySave(); }, &m_screen.controls);
        registerBannerButtons(*banner, QStringLiteral("matter.saveError."));
        add(banner);
    }
    m_banners->setVisible(m_bannersLayout->count() > 0);
}

void MatterView::registerBannerButtons(ErrorBannerView &banner, const QString &prefix)
{
    const struct
    {
        QToolButton *button;
        const char *part;
    } buttons[] = {{banner.expandToggle(), "details"}, {banner.dismissButton(), "dismiss"}};
    for (const auto &[button, part] : buttons) {
        if (button)
            TestRegisteredModifier::attach(
                button, prefix + QLatin1String(part), TestControlKind::button, [button] { button->click(); },
                &m_screen.controls);
    }
}

void MatterView::orderTabStops()
{
    // Banners and sections are made again after the rest of the view (and a section after the
    // sidebar and the inspector): Tab reads the column from the top down, the sidebar before the
    // section beside it, then the critical-dates inspector.
    FocusOrder::chain(readingOrder());
}

QList<QWidget *> MatterView::readingOrder() const
{
    // The section's pane is made again after the sidebar beside it: each is named on its own.
    return {m_toolbar, m_header, m_banners, m_sidebar, m_pane, m_body, m_saveBar, m_inspector};
}

void MatterView::refreshBody()
{
    const MatterLifecycle &lifecycle = m_workspace->lifecycle();
    if (lifecycle.isLoading() || (!m_workspace->matter().metadata() && !lifecycle.loadFailure())) {
        m_body->setCurrentWidget(m_loading);
    } else if (m_workspace->interview().showInterviewMode() && m_services.sections.hasInterview()) {
        if (!m_interview) {
            m_interview = m_services.sections.createInterview(
                {*m_workspace, m_screen, m_undoStack, &m_services.defaults}, m_body);
            m_body->addWidget(m_interview);
        }
        m_body->setCurrentWidget(m_interview);
    } else if (m_body->currentWidget() == m_loading && !m_splitReady) {
        leaveLoadingLater();
        return;
    } else {
        m_body->setCurrentWidget(m_split);
    }
    m_splitReady = false;
    refreshPane();
    // A window that came on screen while the matter was still being read had nothing to focus then:
    // the matter's first control takes the focus once it shows.
    if (m_body->currentWidget() != m_loading && isVisible() && !window()->focusWidget())
        (void)focusFirstControl();
}

bool MatterView::focusFirstControl()
{
    // Nothing yet while the matter is read: it is focused once it shows (refreshBody()).
    if (m_body->currentWidget() == m_loading)
        return false;
    // The section's first (or the interview's), then the rest of the view; the toolbar last, so that a
    // key pressed at once does not act on Back.
    for (QWidget *part : {m_pane, static_cast<QWidget *>(m_body), static_cast<QWidget *>(m_sidebar), m_banners,
                          static_cast<QWidget *>(m_saveBar), m_inspector, static_cast<QWidget *>(m_header),
                          static_cast<QWidget *>(m_toolbar)}) {
        if (FocusOrder::focusFirst(part))
            return true;
    }
    return false;
}

void MatterView::leaveLoadingLater()
{
    // The loading view stays while the matter is made ready to show in steps, each on a turn of the
    // event loop of its own, so that opening a matter is not one long stretch of the main thread:
    // first the section is built behind the loading view, then the sidebar's rows are made and the
    // whole is laid out, and its first paint follows. A timer rather than a queued call: the event
    // loop runs its due timers (animations among them) before it comes to each step, where a
    // queued call would follow the work before it at once.
    if (m_leavePending)
        return;
    m_leavePending = true;
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        m_leavePending = false;
        if (m_splitReady) {
            refreshBody();
            return;
        }
        m_splitReady = true;
        refreshPane();
        leaveLoadingLater();
    });
}

void MatterView::refreshPane()
{
    // No section is built before the matter has been read: the body shows the loading view until then.
    const MatterLifecycle &lifecycle = m_workspace->lifecycle();
    const OpenMatter &matter = m_workspace->matter();
    const bool loading = lifecycle.isLoading() || (!matter.metadata() && !lifecycle.loadFailure());
    const PaneKey key{loading, m_workspace->navigation().selectedSection(), matter.isReadOnly(), matter.formStore()};
    if (m_paneKey == key)
        return;
    const bool shown = m_paneView && m_paneView->isVisible();
    m_paneKey = key;
    if (key.loading || !shown) {
        // Behind the loading view the matter is already made ready in steps (leaveLoadingLater()).
        replacePane(key.loading ? nullptr : createPane(key, false));
        return;
    }
    buildPaneLater();
}

QWidget *MatterView::createPane(const PaneKey &key, bool inSteps)
{
    MatterSectionViews::Context context{*m_workspace, m_screen, m_undoStack, &m_services.defaults,
                                        &m_services.workspace.matter.configuration};
    context.documents = m_services.documents ? &*m_services.documents : nullptr;
    context.institutions = m_services.institutions ? &*m_services.institutions : nullptr;
    context.invoicing = m_services.invoicing ? &*m_services.invoicing : nullptr;
    if (m_session->hasCalendar())
        context.showCriticalDates = [session = QPointer(m_session)] {
            if (session)
                session->showCriticalDates();
        };
    context.buildsInSteps = inSteps;
    QWidget *view = m_services.sections.create(key.section, context, m_pane);
    view->hide(); // shown when it takes its place
    return view;
}

void MatterView::replacePane(QWidget *view)
{
    if (m_paneView) {
        m_paneView->hide();
        m_paneView->deleteLater();
    }
    m_paneView = view;
    if (!view)
        return;
    m_paneLayout->addWidget(view);
    view->show();
    orderTabStops();
}

void MatterView::buildPaneLater()
{
    // A section chosen on screen comes in steps, each on a turn of the event loop of its own, so
    // that the window keeps painting meanwhile: first its view is made out of sight, then the rest of
    // its parts, a turn each (a view made in steps), then it is laid out at the pane's size, still out
    // of sight, then it takes the old one's place, and its first paint follows. Another section
    // chosen meanwhile is built in its stead.
    if (m_paneBuildPending)
        return;
    m_paneBuildPending = true;
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        m_paneBuildPending = false;
        if (!m_paneKey || m_paneKey->loading)
            return;
        const PaneKey key = *m_paneKey;
        stepPaneLater(createPane(key, true), key, PaneStep::parts);
    });
}

void MatterView::stepPaneLater(QWidget *view, const PaneKey &key, PaneStep step)
{
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, key, step, made = QPointer<QWidget>(view)] {
        if (!made)
            return;
        if (m_paneKey != key || m_paneBuildPending) {
            made->deleteLater(); // overtaken
            return;
        }
        switch (step) {
        case PaneStep::parts:
            if (SteppedBuild *parts = SteppedBuild::of(made); parts && parts->buildStep())
                stepPaneLater(made, key, PaneStep::parts);
            else
                stepPaneLater(made, key, PaneStep::layout);
            return;
        case PaneStep::layout:
            // Where the pane's layout puts it: taking its place then lays nothing out again.
            made->setGeometry(m_pane->contentsRect());
            SteppedBuild::layOutOutOfSight(*made);
            stepPaneLater(made, key, PaneStep::show);
            return;
        case PaneStep::show:
            replacePane(made);
            return;
        }
    });
}

void MatterView::refreshInspector()
{
    const bool shown = m_session->showsCriticalDatesInspector();
    m_inspector->setVisible(shown);
    // Raising the minimum widens this view at once, past the window's edge, and a window whose minimum
    // follows its content's grows with it: the widths they had before are the ones to compare.
    QWidget *host = window();
    const int widthInWindow = width();
    const int hostWidth = host->width();
    setMinimumSize(
        DesignTokens::sheetSize(shown ? SheetSizeToken::matterViewWithInspector : SheetSizeToken::matterView));
    // The window grows to make room for the inspector rather than cutting it off.
    if (host != this && isVisible() && widthInWindow < minimumWidth()) {
        const QSize needed(hostWidth + minimumWidth() - widthInWindow, std::max(host->height(), minimumHeight()));
        if (const QSize grown = host->size().expandedTo(needed); grown != host->size())
            host->resize(grown);
    }
    if (m_criticalDatesCard) {
        // Nothing on it acts while another computer holds the matter.
        const bool readOnly = m_workspace->matter().isReadOnly();
        m_criticalDatesCard->setEnabled(!readOnly);
        m_criticalDatesCard->setToolTip(readOnly ? QString::fromUtf8(kReadOnlyInspectorTip) : QString());
    }
    if (!shown || m_inspectorLayout->count() > 0)
        return;
    QWidget *content = m_inspectorLayout->parentWidget();
    if (m_services.criticalDatesCard) {
        m_criticalDatesCard =
            m_services.criticalDatesCard(m_workspace->matter(), m_workspace->criticalDates(), m_screen, content);
        m_inspectorLayout->addWidget(m_criticalDatesCard);
        m_inspectorLayout->addStretch();
        refreshInspector();
        return;
    }
    auto *title = new QLabel(QStringLiteral("Critical dates"), content);
    title->setObjectName(QStringLiteral("matter.inspector.title"));
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    m_inspectorLayout->addWidget(title);
    m_inspectorLayout->addStretch();
}
