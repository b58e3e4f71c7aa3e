#include "ui/home/ContentView.h"

#include "appmodel/AppRouter.h"
#include "appmodel/AppState.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "matters/MatterSearchService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DropFeedbackToast.h"
#include "ui/home/HomeToolbar.h"
#include "ui/home/MatterWorkspaceHost.h"
#include "ui/home/MattersTableView.h"
#include "ui/home/model/CommandPaletteModel.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/MattersTableModel.h"
#include "ui/screen/ScreenContext.h"

#include <QEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSize>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kDestinationRole = Qt::UserRole + 1;

// The page of a destination whose screens are not here yet: its title alone.
QWidget *titledPage(const QString &title, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    auto *label = new QLabel(title, page);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(TypeToken::title2, page->font(), QFont::Bold));
    column->addWidget(label);
    column->addStretch();
    return page;
}

} // namespace

ContentView::ContentView(const Services &services, const ScreenContext &screens, QWidget *parent)
    : QWidget(parent), m_services(services), m_screens(screens),
      m_state(new HomeWindowState(HomeWindowState::Services{.state = services.state,
                                                            .windows = services.windows,
                                                            .dialogs = screens.dialogs,
                                                            .defaults = services.defaults,
                                                            .actions = services.actions,
                                                            .clock = &screens.clock},
                                  this)),
      m_palette(new CommandPaletteModel(CommandPaletteModel::Services{.router = services.state.router(),
                                                                      .actions = m_state->actions(),
                                                                      .search = services.matterSearch,
                                                                      .recents = services.recents,
                                                                      .clock = screens.clock,
                                                                      .newLeadAvailable = services.newLeadAvailable},
                                        this)),
      m_toolbar(new HomeToolbar(*m_state, &screens.controls, this)), m_split(new QSplitter(Qt::Horizontal, this)),
      m_sidebar(new QListView(m_split)), m_destinations(new QStandardItemModel(this)),
      m_detail(new QStackedWidget(m_split)), m_pageHolder(new QWidget(m_detail)),
      m_pageLayout(new QVBoxLayout(m_pageHolder)),
      m_workspace(new MatterWorkspaceHost(*m_state, screens.clock, m_detail))
{
    setObjectName(QStringLiteral("home.content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    for (const SidebarDestination destination : HomeWindowState::sidebarDestinations()) {
        auto *row = new QStandardItem(HomeWindowState::sidebarLabel(destination));
        row->setData(int(destination), kDestinationRole);
        row->setEditable(false);
        m_destinations->appendRow(row);
    }
    m_sidebar->setObjectName(QStringLiteral("home.sidebar"));
    m_sidebar->setAccessibleName(QStringLiteral("Sidebar"));
    m_sidebar->setModel(m_destinations);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setMinimumWidth(DesignTokens::size(SizeToken::sidebarMinimum));
    m_sidebar->setMaximumWidth(DesignTokens::size(SizeToken::sidebarMaximum));
    const int iconExtent = m_sidebar->fontMetrics().height();
    m_sidebar->setIconSize(QSize(iconExtent, iconExtent));
    tintSymbols();

    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_detail->addWidget(m_pageHolder);
    m_detail->addWidget(m_workspace);
    m_detail->setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::mainPage));
    // The palette's opening hook sits on the detail column, an empty mark of no size.
    auto *paletteHook = new QWidget(m_detail);
    paletteHook->setFixedSize(0, 0);
    TestRegisteredModifier::attach(
        paletteHook, QStringLiteral("palette.open"), TestControlKind::button,
        [palette = m_palette] { palette->open(); }, &screens.controls);
    m_split->setChildrenCollapsible(false);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes(
        {DesignTokens::size(SizeToken::sidebar), DesignTokens::sheetSize(SheetSizeToken::mainPage).width()});

    auto select = [this](const QModelIndex &index) {
        if (index.isValid())
            m_state->handleSidebarSelection(SidebarDestination(index.data(kDestinationRole).toInt()));
    };
    connect(m_sidebar, &QAbstractItemView::clicked, this, select);
    connect(m_sidebar->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [select](const QModelIndex &current) { select(current); });
    connect(m_state, &HomeWindowState::destinationChanged, this, &ContentView::showDestination);
    connect(m_state, &HomeWindowState::showingNavCloseConfirmationChanged, this,
            &ContentView::selectCurrentDestination);
    connect(m_state, &HomeWindowState::workspaceChanged, this, &ContentView::followWorkspace);
    connect(m_state, &HomeWindowState::sidebarShownChanged, this, [this] { foldSidebar(m_state->sidebarShown()); });

    // The drop toast lies over the whole content, the dashboard's and the open matter's alike.
    new DropFeedbackToast(m_state->dropFeedback(), screens.motion, &screens.controls, this);

    // The matters table keeps its model and sort keys across visits.
    m_pageFactories.insert_or_assign(
        SidebarDestination::matters,
        PageMaker{.make = [this](QWidget *holder) { return makeMattersPage(holder); },
                  .afresh = [](QWidget *page) { static_cast<MattersTableView *>(page)->startAfresh(); },
                  .kept = {}});
    showDestination();
    followWorkspace();
    if (!m_state->sidebarShown())
        m_sidebar->hide();
}

ContentView::~ContentView() = default;

void ContentView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintSymbols();
}

void ContentView::tintSymbols()
{
    const QColor ink = DesignTokens::color(ColorToken::primary);
    for (int row = 0; row < m_destinations->rowCount(); ++row) {
        QStandardItem *item = m_destinations->item(row);
        const auto destination = SidebarDestination(item->data(kDestinationRole).toInt());
        item->setIcon(QIcon(SymbolIcons::tintedPixmap(HomeWindowState::sidebarSymbol(destination),
                                                      m_sidebar->iconSize().width(), ink, devicePixelRatioF())));
    }
}

void ContentView::setPageFactory(SidebarDestination destination, PageFactory factory)
{
    setPageMaker(destination, PageMaker{.make = std::move(factory), .afresh = {}, .kept = {}});
}

void ContentView::setKeptPageFactory(SidebarDestination destination, PageFactory factory,
                                     std::function<void(QWidget *page)> afresh)
{
    setPageMaker(destination, PageMaker{.make = std::move(factory), .afresh = std::move(afresh), .kept = {}});
}

void ContentView::setPageMaker(SidebarDestination destination, PageMaker maker)
{
    QPointer<QWidget> replaced;
    if (const auto old = m_pageFactories.find(destination); old != m_pageFactories.end())
        replaced = old->second.kept;
    m_pageFactories.insert_or_assign(destination, std::move(maker));
    // A kept page showing is taken down as any other when its replacement shows.
    if (replaced && replaced != m_page)
        replaced->deleteLater();
    if (m_state->destination() == destination)
        showDestination();
}

bool ContentView::isKept(const QWidget *page) const
{
    return std::ranges::any_of(m_pageFactories, [page](const auto &entry) { return entry.second.kept == page; });
}

void ContentView::showDestination()
{
    selectCurrentDestination();
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        // Taken down on a later turn of the loop: the page that replaces it is made and shown
        // first, rather than after the old one's widgets and models are gone.
        if (!isKept(m_page))
            QTimer::singleShot(0, m_page, &QObject::deleteLater);
    }
    m_page = makePage(m_state->destination(), m_pageHolder);
    m_pageLayout->addWidget(m_page);
    if (m_pageHolder->isVisible())
        m_page->show(); // at once, not when the layout gets to it
}

QWidget *ContentView::makePage(SidebarDestination destination, QWidget *parent)
{
    const auto found = m_pageFactories.find(destination);
    if (found != m_pageFactories.end() && found->second.make) {
        PageMaker &maker = found->second;
        if (maker.afresh && maker.kept) {
            maker.afresh(maker.kept);
            return maker.kept;
        }
        if (QWidget *page = maker.make(parent)) {
            if (maker.afresh)
                maker.kept = page;
            return page;
        }
    }
    return titledPage(HomeWindowState::sidebarLabel(destination), parent);
}

QWidget *ContentView::makeMattersPage(QWidget *parent)
{
    HomeWindowState *state = m_state;
    return new MattersTableView(
        new MattersTableModel(m_services.matterSearch),
        MattersTableView::Actions{
            .open = [state](const QString &folder) { state->openMatterFolder(folder); },
            .openInNewWindow = [state](const QString &number) { state->openMatterInOwnWindow(number); }},
        m_services.revealer, m_screens, parent);
}

void ContentView::selectCurrentDestination()
{
    const QList<SidebarDestination> destinations = HomeWindowState::sidebarDestinations();
    const int row = int(destinations.indexOf(m_state->destination()));
    const QSignalBlocker quiet(m_sidebar->selectionModel());
    m_sidebar->selectionModel()->setCurrentIndex(m_destinations->index(row, 0), QItemSelectionModel::ClearAndSelect);
    m_sidebar->viewport()->update();
}

void ContentView::followWorkspace()
{
    QWidget *const shown = m_state->workspaceId() ? static_cast<QWidget *>(m_workspace) : m_pageHolder;
    // The page a matter replaces had the keyboard (the dashboard's search, the leads table): the matter
    // gives it to its first control once it has been read. Passed on by the stack it went to the
    // matter's first Tab stop at once, its Back button, where a key pressed next would close it.
    if (QWidget *focused = window()->focusWidget();
        shown == m_workspace && focused && m_pageHolder->isAncestorOf(focused))
        focused->clearFocus();
    m_detail->setCurrentWidget(shown);
}

void ContentView::foldSidebar(bool shown)
{
    if (m_fold) {
        m_fold->stop();
        m_fold->deleteLater();
        m_fold = nullptr;
    }
    const auto settle = [this, shown] {
        m_sidebar->setMinimumWidth(DesignTokens::size(SizeToken::sidebarMinimum));
        m_sidebar->setMaximumWidth(DesignTokens::size(SizeToken::sidebarMaximum));
        m_sidebar->setVisible(shown);
        if (shown)
            m_split->setSizes({DesignTokens::size(SizeToken::sidebar),
                               qMax(DesignTokens::sheetSize(SheetSizeToken::mainPage).width(),
                                    m_split->width() - DesignTokens::size(SizeToken::sidebar))});
    };
    if (m_screens.motion.reduceMotion() || !isVisible()) {
        settle();
        return;
    }
    const int from = shown ? 0 : m_sidebar->width();
    const int to = shown ? DesignTokens::size(SizeToken::sidebar) : 0;
    m_sidebar->setMinimumWidth(0);
    m_sidebar->setMaximumWidth(from);
    m_sidebar->show();
    const MotionPreset spring = MotionPreset::spring(0.5, 0.8);
    m_fold = new QVariantAnimation(this);
    m_fold->setStartValue(from);
    m_fold->setEndValue(to);
    m_fold->setDuration(int(spring.playTime().count()));
    m_fold->setEasingCurve(spring.easingCurve());
    connect(m_fold, &QVariantAnimation::valueChanged, m_sidebar,
            // The spring overshoots its end: folding, it would pass below zero width.
            [this](const QVariant &width) { m_sidebar->setMaximumWidth(std::max(0, width.toInt())); });
    connect(m_fold, &QVariantAnimation::finished, this, [this, settle] {
        settle();
        m_fold->deleteLater();
        m_fold = nullptr;
    });
    m_fold->start();
}
