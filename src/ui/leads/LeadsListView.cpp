#include "ui/leads/LeadsListView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/time/Clock.h"
#include "foundation/time/RelativeDateFormatter.h"
#include "leads/LeadsListViewModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/SearchField.h"
#include "ui/design/SortingHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/leads/LeadInspectorSheet.h"
#include "ui/leads/RegisteredButton.h"
#include "ui/leads/model/LeadsListScreenModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Column = LeadsListViewModel::SortColumn;

constexpr auto kRowPrefix = "leadsList.row.";
// After the name of a lead whose lead.json has a conflict copy kept unmerged.
constexpr auto kUnmergedCopyBadge = "Unmerged copy";

QColor stageColor(LeadStage stage)
{
    switch (stage) {
    case LeadStage::new_:
        return DesignTokens::color(ColorToken::systemBlue);
    case LeadStage::contacted:
        return DesignTokens::color(ColorToken::accent);
    case LeadStage::quoted:
        return DesignTokens::color(ColorToken::systemPurple);
    case LeadStage::instructed:
        return DesignTokens::color(ColorToken::systemGreen);
    case LeadStage::declined:
        break;
    }
    return DesignTokens::color(ColorToken::secondary);
}

// The cells as the list shows them: the stage as a tinted badge, the next action red with a symbol
// when overdue, the last edit relative to now.
class LeadsTableDelegate final : public QStyledItemDelegate
{
public:
    LeadsTableDelegate(const LeadsListViewModel &list, const Clock &clock, QObject *parent)
        : QStyledItemDelegate(parent), m_list(list), m_clock(clock)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        switch (Column(index.column())) {
        case Column::stage: {
            QStyleOptionViewItem plain = option;
            initStyleOption(&plain, index);
            plain.text.clear();
            option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
            const LeadStage stage = m_list.leadAt(index.row()).stage;
            const QRect badge = badgeRect(option, index.data().toString());
            paintBadge(painter, option, badge, index.data().toString(), stageColor(stage), stageColor(stage));
            return;
        }
        case Column::name:
            if (index.data(LeadsListViewModel::KeptCopyRole).toBool()) {
                // The name stops short of the badge at the cell's end.
                const QString label = QLatin1String(kUnmergedCopyBadge);
                QRect badge = badgeRect(option, label);
                badge.moveRight(option.rect.right() - DesignTokens::spacing(SpaceToken::space075));
                QStyleOptionViewItem text = option;
                text.rect.setRight(badge.left() - DesignTokens::spacing(SpaceToken::space075));
                QStyledItemDelegate::paint(painter, text, index);
                paintBadge(painter, option, badge, label, DesignTokens::color(ColorToken::systemOrange),
                           DesignTokens::color(ColorToken::primary));
                return;
            }
            break;
        default:
            break;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Lead &lead = m_list.leadAt(index.row());
        const QColor secondary = DesignTokens::color(ColorToken::secondary);
        switch (Column(index.column())) {
        case Column::name:
            option->font = DesignTokens::font(TypeToken::body, option->font, QFont::Medium);
            break;
        case Column::practitioner:
            option->font = DesignTokens::font(TypeToken::caption, option->font);
            option->palette.setColor(QPalette::Text, secondary);
            break;
        case Column::nextActionBy: {
            option->font = DesignTokens::font(TypeToken::caption, option->font);
            const bool overdue = LeadsListViewModel::isOverdue(lead, m_clock.now());
            const bool closed = lead.stage == LeadStage::instructed || lead.stage == LeadStage::declined;
            QColor colour = DesignTokens::color(ColorToken::primary);
            if (!lead.nextActionBy || closed)
                colour = secondary;
            else if (overdue)
                colour = DesignTokens::color(ColorToken::systemRed);
            option->palette.setColor(QPalette::Text, colour);
            if (overdue) {
                option->features |= QStyleOptionViewItem::HasDecoration;
                const int extent = QFontMetrics(option->font).height();
                option->icon = QIcon(SymbolIcons::tintedPixmap(u"exclamationmark.circle.fill"_s, extent,
                                                               DesignTokens::color(ColorToken::systemRed)));
                option->decorationSize = QSize(extent, extent);
            }
            break;
        }
        case Column::lastEdited:
            option->font = DesignTokens::font(TypeToken::caption, option->font);
            option->text = RelativeDateFormatter::abbreviated(lead.lastEdited, m_clock.now());
            option->palette.setColor(QPalette::Text, secondary);
            break;
        case Column::stage:
            break;
        }
    }

private:
    static QFont badgeFont(const QStyleOptionViewItem &option)
    {
        return DesignTokens::font(TypeToken::caption, option.font, QFont::Medium);
    }

    // A badge for `text` at the start of the cell, centred in its height.
    static QRect badgeRect(const QStyleOptionViewItem &option, const QString &text)
    {
        const QFontMetrics metrics(badgeFont(option));
        const int padX = DesignTokens::spacing(SpaceToken::space075);
        const int padY = DesignTokens::spacing(SpaceToken::space025);
        QRect badge(0, 0, metrics.horizontalAdvance(text) + 2 * padX, metrics.height() + 2 * padY);
        badge.moveCenter(option.rect.center());
        badge.moveLeft(option.rect.left() + DesignTokens::spacing(SpaceToken::space050));
        return badge;
    }

    // `text` on a rounded patch of `tint`, written in `ink`.
    static void paintBadge(QPainter *painter, const QStyleOptionViewItem &option, const QRect &badge,
                           const QString &text, const QColor &tint, const QColor &ink)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::extraSmall);
        shape.addRoundedRect(badge, radius, radius);
        painter->fillPath(shape, DesignTokens::withOpacity(tint, 0.12));
        painter->setFont(badgeFont(option));
        painter->setPen(ink);
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
    }

    const LeadsListViewModel &m_list;
    const Clock &m_clock;
};

// A full-area message: a large symbol, a title, a line of text and an optional button.
QWidget *messageView(QLabel *symbol, QLabel *title, QLabel *text, QPushButton *action, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addStretch();
    symbol->setParent(view);
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    title->setParent(view);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(DesignTokens::font(TypeToken::title3, view->font(), QFont::DemiBold));
    column->addWidget(title);
    if (text) {
        text->setParent(view);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        TextStyles::makeSecondarySubheadline(text);
        column->addWidget(text);
    }
    if (action) {
        action->setParent(view);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return view;
}

} // namespace

LeadsListView::LeadsListView(LeadsListViewModel &list, const LeadScreenServices &services, const ScreenContext &screens,
                             QWidget *parent)
    : QWidget(parent), m_list(list), m_services(services), m_screens(screens),
      m_screen(new LeadsListScreenModel(list, services.client, this, services.configuration, screens.clock)),
      m_stale(TextStyles::plainLabel(u"couldn't refresh"_s, this)), m_practitioners(new QToolButton(this)),
      m_refresh(new QToolButton(this)), m_search(nullptr), m_tabs(new QTabBar(this)),
      m_content(new QStackedWidget(this)),
      m_loading(new LoadingStateView(u"Loading leads\u2026"_s, std::nullopt, screens.motion, m_content)),
      m_failed(nullptr), m_failedText(TextStyles::plainLabel(QString(), this)), m_table(new QTableView(m_content)),
      m_empty(nullptr), m_emptySymbol(new QLabel(this)), m_emptyTitle(TextStyles::plainLabel(QString(), this)),
      m_clearFilters(new QPushButton(u"Clear filters"_s, this)), m_count(TextStyles::plainLabel(QString(), this)),
      m_truncation(TextStyles::plainLabel(QString(), this))
{
    setObjectName(u"leadsList"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *symbol = new QLabel(this);
    const int symbolSize = QFontMetrics(DesignTokens::font(TypeToken::title2, font())).height();
    symbol->setPixmap(SymbolIcons::tintedPixmap(u"person.crop.rectangle.stack"_s, symbolSize,
                                                DesignTokens::color(ColorToken::accent), devicePixelRatioF()));
    header->addWidget(symbol);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *title = TextStyles::plainLabel(u"Leads"_s, this);
    title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::Bold));
    titles->addWidget(title);
    auto *summary = TextStyles::plainLabel(u"Browse open and closed leads. Double-click a row to inspect."_s, this);
    TextStyles::makeSecondarySubheadline(summary);
    // Wraps where the window is too narrow for one line beside the filter and refresh.
    summary->setWordWrap(true);
    titles->addWidget(summary);
    header->addLayout(titles, 1);
    m_stale->setObjectName(u"leadsList.staleWarning"_s);
    m_stale->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
    TextStyles::setForeground(m_stale, DesignTokens::color(ColorToken::systemOrange));
    m_stale->setToolTip(u"The last leads refresh failed \u2014 these rows may be out of date."_s);
    header->addWidget(m_stale);
    m_practitioners->setObjectName(u"leadsList.practitionerFilter"_s);
    m_practitioners->setPopupMode(QToolButton::InstantPopup);
    m_practitioners->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_practitioners->setAutoRaise(true);
    m_practitioners->setIcon(SymbolIcons::icon(u"person.fill"_s));
    m_practitioners->setAccessibleName(u"Practitioner filter"_s);
    m_practitioners->setMenu(new QMenu(m_practitioners));
    header->addWidget(m_practitioners);
    m_refresh->setIcon(SymbolIcons::icon(u"arrow.clockwise"_s));
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"Re-fetch leads"_s);
    m_refresh->setAccessibleName(u"Refresh leads"_s);
    m_refresh->setVisible(m_screen->hasClient());
    header->addWidget(m_refresh);
    auto *search = new SearchField(u"Search name, caller, phone, or matter type"_s, u"Search leads"_s, this);
    m_search = search->lineEdit();
    // The clear button empties the search and shows only while there is one, as in every other search field.
    connect(search->clearButton(), &QToolButton::clicked, m_search, &QLineEdit::clear);
    search->clearButton()->setVisible(false);
    connect(m_search, &QLineEdit::textChanged, search->clearButton(),
            [clear = search->clearButton()](const QString &text) { clear->setVisible(!text.isEmpty()); });
    search->registerClearButton(u"leads.search.clear"_s, &screens.controls);
    search->setMinimumWidth(DesignTokens::spacing(SpaceToken::space400) * 8);
    header->addWidget(search);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    // Tabs.
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(
        DesignTokens::margins(SpaceToken::space300, SpaceToken::space150, SpaceToken::space300, SpaceToken::space100));
    m_tabs->addTab(u"Open"_s);
    m_tabs->addTab(u"Closed"_s);
    m_tabs->setObjectName(u"leadsList.tabs"_s);
    m_tabs->setAccessibleName(u"Tab"_s);
    m_tabs->setDrawBase(false);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch();
    column->addLayout(tabRow);
    // The search is made after the tabs below it: Tab reads the header from left to right first, then
    // the table's column headings (the keyboard sorts by them) and its rows.
    QHeaderView *columns = SortingHeader::install(*m_table);
    FocusOrder::chain({m_practitioners, m_refresh, search, m_tabs, columns, m_table});

    // Content.
    auto *failedSymbol = new QLabel(this);
    const int displaySize = QFontMetrics(DesignTokens::font(TypeToken::display, font())).height();
    failedSymbol->setPixmap(SymbolIcons::tintedPixmap(u"exclamationmark.triangle"_s, displaySize,
                                                      DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
    m_failed = messageView(failedSymbol, TextStyles::plainLabel(u"Couldn't load leads"_s, this), m_failedText, nullptr,
                           m_content);
    m_failed->setObjectName(u"leadsList.failed"_s);
    m_clearFilters->setObjectName(u"leadsList.clearFilters"_s);
    m_empty = messageView(m_emptySymbol, m_emptyTitle, nullptr, m_clearFilters, m_content);
    m_empty->setObjectName(u"leadsList.empty"_s);
    m_loading->setObjectName(u"leadsList.loading"_s);
    m_table->setModel(&m_list);
    m_table->setItemDelegate(new LeadsTableDelegate(m_list, screens.clock, m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between the rows; Tab leaves the table (it went round its cells for ever).
    m_table->setTabKeyNavigation(false);
    m_table->setSortingEnabled(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    m_table->setObjectName(u"leadsList.table"_s);
    m_table->setAccessibleName(u"Leads"_s);
    columns->setObjectName(u"leadsList.columns"_s);
    columns->setAccessibleName(u"Columns"_s);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setStretchLastSection(false);
    // Name, stage, practitioner, next action, last edited.
    const Column order[] = {Column::name, Column::stage, Column::practitioner, Column::nextActionBy,
                            Column::lastEdited};
    for (int visual = 0; visual < int(std::size(order)); ++visual)
        columns->moveSection(columns->visualIndex(int(order[visual])), visual);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(int(Column::name), QHeaderView::Stretch);
    const int unit = DesignTokens::spacing(SpaceToken::space100);
    columns->resizeSection(int(Column::stage), unit * 12);
    columns->resizeSection(int(Column::practitioner), unit * 18);
    columns->resizeSection(int(Column::nextActionBy), unit * 16);
    columns->resizeSection(int(Column::lastEdited), unit * 14);
    m_content->addWidget(m_loading);
    m_content->addWidget(m_failed);
    m_content->addWidget(m_table);
    m_content->addWidget(m_empty);
    column->addWidget(m_content, 1);
    column->addWidget(horizontalDivider(this));

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space150));
    footer->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_count->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_count, DesignTokens::color(ColorToken::secondary));
    footer->addWidget(m_count);
    m_truncation->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
    TextStyles::setForeground(m_truncation, DesignTokens::color(ColorToken::systemOrange));
    m_truncation->setObjectName(u"leadsList.truncated"_s);
    footer->addWidget(m_truncation);
    footer->addStretch();
    column->addLayout(footer);

    // Wiring.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_list.setSelectedTab(index == 1 ? LeadsListViewModel::Tab::closed : LeadsListViewModel::Tab::open);
    });
    connect(m_search, &QLineEdit::textChanged, &m_list, &LeadsListViewModel::setSearchTerm);
    connect(m_refresh, &QToolButton::clicked, m_screen, [this] { (void)m_screen->refresh(); });
    connect(m_clearFilters, &QPushButton::clicked, m_screen, &LeadsListScreenModel::clearFilters);
    connect(m_screen, &LeadsListScreenModel::contentChanged, this, &LeadsListView::showContent);
    connect(&m_list, &LeadsListViewModel::leadsChanged, this, &LeadsListView::showPractitioners);
    connect(&m_list, &LeadsListViewModel::practitionerFilterChanged, this, &LeadsListView::showPractitioners);
    connect(&m_list, &LeadsListViewModel::sortColumnChanged, this, &LeadsListView::followSort);
    connect(&m_list, &LeadsListViewModel::sortAscendingChanged, this, &LeadsListView::followSort);
    connect(&m_list, &QAbstractItemModel::modelAboutToBeReset, this, &LeadsListView::rememberCurrentRow);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &LeadsListView::restoreCurrentRow);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &LeadsListView::registerRows);
    connect(&m_list, &QAbstractItemModel::dataChanged, this, &LeadsListView::registerRows);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &LeadsListView::registerRows);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &LeadsListView::registerRows);
    connect(columns, &QHeaderView::sectionClicked, this, [this](int section) {
        m_list.toggleSort(Column(section));
        followSort();
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &LeadsListView::showContextMenu);
    m_table->installEventFilter(this);

    registerButton(m_refresh, u"leads.refresh"_s, screens.controls);
    registerButton(m_clearFilters, u"leads.clear_filters"_s, screens.controls);
    TestRegisteredModifier::attach(m_search, u"leads.search"_s, TestControlKind::textField, {}, &screens.controls);
    TestRegisteredModifier::attach(m_count, u"leadsList.count"_s, TestControlKind::action, {}, &screens.controls);

    {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_list.selectedTab() == LeadsListViewModel::Tab::closed ? 1 : 0);
    }
    m_search->setText(m_list.searchTerm());
    showPractitioners();
    followSort();
    showContent();
}

LeadsListView::~LeadsListView()
{
    unregisterRows();
}

QWidget *LeadsListView::currentContent() const
{
    return m_content->currentWidget();
}

void LeadsListView::showContent()
{
    using State = LeadsListScreenModel::DisplayState;
    switch (m_screen->displayState()) {
    case State::loading:
        m_content->setCurrentWidget(m_loading);
        break;
    case State::failed:
        m_failedText->setText(m_screen->loadError().value_or(QString()));
        m_content->setCurrentWidget(m_failed);
        break;
    case State::table:
        m_content->setCurrentWidget(m_table);
        break;
    case State::empty: {
        const int size = QFontMetrics(DesignTokens::font(TypeToken::display, font())).height();
        m_emptySymbol->setPixmap(SymbolIcons::tintedPixmap(
            m_screen->emptySymbol(), size, DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
        m_emptyTitle->setText(m_screen->emptyTitle());
        m_clearFilters->setVisible(m_screen->filtersActive());
        m_content->setCurrentWidget(m_empty);
        break;
    }
    }
    m_stale->setVisible(m_screen->staleWarningVisible());
    m_refresh->setEnabled(!m_screen->isLoading());
    m_count->setText(m_screen->countText());
    m_truncation->setText(m_screen->truncationText());
    m_truncation->setVisible(m_screen->truncated());
    if (m_search->text() != m_list.searchTerm())
        m_search->setText(m_list.searchTerm());
}

void LeadsListView::showPractitioners()
{
    const std::optional<QString> &chosen = m_list.practitionerFilter();
    const bool all = !chosen || chosen->isEmpty();
    m_practitioners->setText(all ? u"All practitioners"_s : *chosen);
    QMenu *menu = m_practitioners->menu();
    menu->clear();
    const QIcon tick = SymbolIcons::icon(u"checkmark"_s);
    QAction *everyone =
        menu->addAction(u"All practitioners"_s, this, [this] { m_list.setPractitionerFilter(std::nullopt); });
    if (all)
        everyone->setIcon(tick);
    const QStringList names = m_list.practitioners();
    if (!names.isEmpty())
        menu->addSeparator();
    for (const QString &name : names) {
        QAction *item =
            menu->addAction(TextStyles::asWritten(name), this, [this, name] { m_list.setPractitionerFilter(name); });
        if (!all && *chosen == name)
            item->setIcon(tick);
    }
}

void LeadsListView::followSort()
{
    m_table->horizontalHeader()->setSortIndicator(int(m_list.sortColumn()),
                                                  m_list.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void LeadsListView::openRow(int row)
{
    if (row < 0 || row >= m_list.rowCount())
        return;
    openLead(m_list.leadAt(row));
}

void LeadsListView::openLead(const Lead &lead)
{
    auto *sheet = new LeadInspectorSheet(lead, m_services, m_screens, window());
    connect(sheet, &LeadInspectorSheet::leadEdited, &m_list, &LeadsListViewModel::upsert);
    m_screens.sheets.open(sheet);
}

void LeadsListView::showContextMenu(const QPoint &position)
{
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(u"leadsList.context_menu"_s);
    const int row = index.row();
    menu->addAction(u"Open Lead"_s, this, [this, row] { openRow(row); });
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

bool LeadsListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The selected row, else the row Tab brought the keyboard to (the table's current row,
            // not selected until an arrow key moves).
            const QModelIndexList rows = m_table->selectionModel()->selectedRows();
            const QModelIndex current = m_table->currentIndex();
            if (rows.isEmpty() && !current.isValid())
                return false; // passes on
            openRow(rows.isEmpty() ? current.row() : rows.first().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LeadsListView::rememberCurrentRow()
{
    const QModelIndex current = m_table->currentIndex();
    m_current = {};
    if (!current.isValid() || current.row() >= m_list.rowCount())
        return;
    m_current = {m_list.leadAt(current.row()).notionPageId, current.row(),
                 m_table->selectionModel()->isRowSelected(current.row())};
}

void LeadsListView::restoreCurrentRow()
{
    const CurrentRow kept = std::exchange(m_current, {});
    if (kept.row < 0 || m_list.rowCount() == 0)
        return;
    int row = std::min(kept.row, m_list.rowCount() - 1);
    for (int each = 0; each < m_list.rowCount(); ++each) {
        if (m_list.leadAt(each).notionPageId == kept.page) {
            row = each;
            break;
        }
    }
    const QItemSelectionModel::SelectionFlags how =
        kept.selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
    m_table->selectionModel()->setCurrentIndex(m_list.index(row, int(Column::name)), how);
}

void LeadsListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_screen->screenShown();
    registerRows();
}

void LeadsListView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unregisterRows();
}

void LeadsListView::registerRows()
{
    if (!m_screens.controls.enabled())
        return;
    unregisterRows();
    if (!isVisible())
        return;
    QPointer<LeadsListView> self(this);
    for (int row = 0; row < m_list.rowCount(); ++row) {
        const Lead &lead = m_list.leadAt(row);
        const QString name = m_list.index(row, int(Column::name)).data().toString();
        TestControlAccess access;
        access.read = [name] { return TestControlReading{.text = name, .checked = {}, .isVisible = true}; };
        m_screens.controls.registerControl(
            QLatin1String(kRowPrefix) + lead.id.toString(QUuid::WithoutBraces).toUpper(), TestControlKind::button,
            m_ownerToken, true,
            [self, lead] {
                if (self)
                    self->openLead(lead);
            },
            access);
    }
    m_rowsRegistered = true;
}

void LeadsListView::unregisterRows()
{
    if (!m_rowsRegistered)
        return;
    m_rowsRegistered = false;
    const QList<QString> ids = m_screens.controls.entries().keys();
    for (const QString &id : ids) {
        if (id.startsWith(QLatin1String(kRowPrefix)))
            m_screens.controls.unregister(id, m_ownerToken);
    }
}
