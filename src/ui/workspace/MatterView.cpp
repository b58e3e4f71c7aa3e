#include "ui/workspace/MatterView.h"

#include "records/MatterLoadFailure.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/ErrorBannerView.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TintedBanner.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/MatterBanners.h"
#include "ui/workspace/MatterSaveBar.h"
#include "ui/workspace/MatterSidebar.h"
#include "ui/workspace/RemindersPrimerState.h"
#include "ui/workspace/model/MatterSidebarModel.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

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

} // namespace

MatterView::MatterView(const Services &services, const ScreenContext &screen, const QString &matterFolder,
                       std::function<void()> onRequestClose, const QStringList &droppedFiles, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_services(services)
{
    setObjectName(QStringLiteral("matter.view"));
    m_model = std::make_shared<MatterViewModel>(m_services.workspace);
    m_session = new MatterSession(m_model, m_services.session, matterFolder, std::move(onRequestClose), this);
    m_sidebarModel = new MatterSidebarModel(*m_model, screen.clock, this);
    m_undoStack = new QUndoStack(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(0);
    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins({});
    columnLayout->setSpacing(0);
    columnLayout->addWidget(buildHeader());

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
    m_sidebar = new MatterSidebar(*m_sidebarModel, screen, m_split);
    m_sidebar->setFixedWidth(kSidebarWidth);
    split->addWidget(m_sidebar);
    split->addWidget(verticalDivider(m_split));
    m_pane = new QWidget(m_split);
    m_pane->setMinimumWidth(kPaneMinimumWidth);
    m_paneLayout = new QVBoxLayout(m_pane);
    m_paneLayout->setContentsMargins({});
    split->addWidget(m_pane, 1);
    m_body->addWidget(m_loading);
    m_body->addWidget(m_split);
    columnLayout->addWidget(m_body, 1);

    m_saveBar = new MatterSaveBar(*m_model, screen, column);
    columnLayout->addWidget(m_saveBar);
    row->addWidget(column, 1);

    m_inspector = new QScrollArea(this);
    m_inspector->setObjectName(QStringLiteral("matter.inspector"));
    m_inspector->setFixedWidth(kInspectorWidth);
    auto *inspectorContent = new QWidget(m_inspector);
    m_inspectorLayout = new QVBoxLayout(inspectorContent);
    m_inspectorLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    static_cast<QScrollArea *>(m_inspector)->setWidget(inspectorContent);
    static_cast<QScrollArea *>(m_inspector)->setWidgetResizable(true);
    row->addWidget(m_inspector);

    for (auto signal : {&MatterViewModel::isLoadingChanged, &MatterViewModel::selectedSectionChanged,
                        &MatterViewModel::isReadOnlyChanged, &MatterViewModel::formStoreChanged,
                        &MatterViewModel::showInterviewModeChanged, &MatterViewModel::metadataChanged,
                        &MatterViewModel::saveErrorChanged, &MatterViewModel::compiledCalendarChanged,
                        &MatterViewModel::matterTemplateChanged})
        connect(m_model.get(), signal, this, &MatterView::scheduleRefresh);
    connect(m_model.get(), &ViewModel::errorChanged, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::lockStateChanged, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::inspectorChanged, this, &MatterView::scheduleRefresh);
    connect(m_session, &MatterSession::notificationAuthStatusChanged, this, &MatterView::scheduleRefresh);
    connect(&m_session->primer(), &RemindersPrimerState::dismissedChanged, this, &MatterView::scheduleRefresh);

    refreshHeader();
    refreshBanners();
    refreshBody();
    refreshInspector();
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
    return m_session->tearDown();
}

QWidget *MatterView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("matter.header"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *back = new QToolButton(header);
    back->setText(QStringLiteral("Back"));
    back->setIcon(SymbolIcons::icon(QStringLiteral("chevron.left")));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setAutoRaise(true);
    back->setToolTip(m_session->isOwnWindow() ? QStringLiteral("Close this matter window")
                                              : QStringLiteral("Back to dashboard"));
    MatterSession *session = m_session;
    connect(back, &QToolButton::clicked, session, [session] { session->requestClose(); });
    TestRegisteredModifier::attach(
        back, QStringLiteral("matter.header.back"), TestControlKind::button, [session] { session->requestClose(); },
        &m_screen.controls);
    back->setAccessibleName(QStringLiteral("Back to dashboard"));
    layout->addWidget(back);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("matter.header.title"));
    m_title->setFont(DesignTokens::font(TypeToken::headline, font()));
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("matter.header.subtitle"));
    m_subtitle->setFont(DesignTokens::font(TypeToken::caption, font()));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    layout->addLayout(titles, 1);
    return header;
}

void MatterView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The banners take their colours from the appearance: a new one draws them anew.
    if (event->type() == QEvent::PaletteChange)
        refreshBanners();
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
            refreshHeader();
            refreshBanners();
            refreshBody();
            refreshInspector();
        },
        Qt::QueuedConnection);
}

void MatterView::refreshHeader()
{
    const auto &metadata = m_model->metadata();
    QString title = metadata ? m_model->clientNames() : QString();
    if (title.isEmpty())
        title = metadata ? metadata->matterTitle : QStringLiteral("Matter");
    m_title->setText(title);
    QStringList subtitle;
    if (metadata && !metadata->matterNumber.isEmpty())
        subtitle.append(metadata->matterNumber);
    if (metadata && !metadata->matterType.isEmpty())
        subtitle.append(metadata->matterType);
    m_subtitle->setText(subtitle.join(QStringLiteral(" · ")));
}

void MatterView::refreshBanners()
{
    clearLayout(m_bannersLayout);
    const auto add = [this](QWidget *banner) {
        m_bannersLayout->addWidget(banner);
        banner->show();
    };
    MatterSession *session = m_session;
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
    }
    if (const auto &error = m_model->error()) {
        auto *banner = new ErrorBannerView(
            *error, [session] { session->dismissLoadError(); }, [session] { (void)session->retryLoad(); }, std::nullopt,
            m_banners);
        if (QWidget *retry = banner->retryButton())
            TestRegisteredModifier::attach(
                retry, QStringLiteral("matter.error.retry"), TestControlKind::button,
                [session] { (void)session->retryLoad(); }, &m_screen.controls);
        add(banner);
    }
    if (m_model->saveError()) {
        ErrorInfo info;
        info.title = QStringLiteral("Couldn't Save Changes");
        info.message =
            QStringLiteral("Your edits are still here — they just haven't been written to the matter file yet.");
        info.technicalDetails = m_model->saveErrorDescription();
        info.canRetry = true;
        auto *banner = new ErrorBannerView(
            info, [] {}, [session] { session->retrySave(); }, std::nullopt, m_banners);
        banner->dismissButton()->hide();
        if (QWidget *retry = banner->retryButton())
            TestRegisteredModifier::attach(
                retry, QStringLiteral("matter.saveError.retry"), TestControlKind::button,
                [session] { session->retrySave(); }, &m_screen.controls);
        add(banner);
    }
    m_banners->setVisible(m_bannersLayout->count() > 0);
}

void MatterView::refreshBody()
{
    if (m_model->isLoading() || (!m_model->metadata() && !m_model->error())) {
        m_body->setCurrentWidget(m_loading);
    } else if (m_model->showInterviewMode() && m_services.sections.hasInterview()) {
        if (!m_interview) {
            m_interview =
                m_services.sections.createInterview({*m_model, m_screen, m_undoStack, &m_services.defaults}, m_body);
            m_body->addWidget(m_interview);
        }
        m_body->setCurrentWidget(m_interview);
    } else {
        m_body->setCurrentWidget(m_split);
    }
    refreshPane();
}

void MatterView::refreshPane()
{
    const PaneKey key{m_model->isLoading(), m_model->selectedSection(), m_model->isReadOnly(), m_model->formStore()};
    if (m_paneKey == key)
        return;
    m_paneKey = key;
    if (m_paneView) {
        m_paneView->hide();
        m_paneView->deleteLater();
        m_paneView = nullptr;
    }
    if (key.loading)
        return;
    m_paneView =
        m_services.sections.create(key.section, {*m_model, m_screen, m_undoStack, &m_services.defaults}, m_pane);
    m_paneLayout->addWidget(m_paneView);
    m_paneView->show();
}

void MatterView::refreshInspector()
{
    const bool shown = m_session->showsCriticalDatesInspector();
    m_inspector->setVisible(shown);
    setMinimumSize(shown ? kMinimumWidthWithInspector : kMinimumWidth, kMinimumHeight);
    // The window grows to make room for the inspector rather than cutting it off.
    if (QWidget *host = window(); host != this && isVisible() && width() < minimumWidth())
        host->resize(host->width() + minimumWidth() - width(), std::max(host->height(), kMinimumHeight));
    if (!shown || m_inspectorLayout->count() > 0)
        return;
    // The critical-dates card takes this place once it is built.
    auto *title = new QLabel(QStringLiteral("Critical dates"), m_inspector);
    title->setObjectName(QStringLiteral("matter.inspector.title"));
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    m_inspectorLayout->addWidget(title);
    m_inspectorLayout->addStretch();
}
