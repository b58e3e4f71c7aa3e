/*
 * Builds the matters page: a header with summary, check box and filter, the table, and the
 * messages laid over its rows. User input goes to the model, whose signals then bring the widgets,
 * sort arrow and selection into line. The selection is kept as a matter's id in m_selected,
 * because row numbers change with filter and sort. While the page is hidden and unpainted, a timer
 * lays out row texts in small batches, and m_rowsAhead ends a batch run that has been overtaken.
 * With test controls enabled, the rows on screen are registered and replaced as they change.
 */
#include "ui/home/MattersTableView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/FolderRevealer.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/SortingHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/MattersTableDelegate.h"
#include "ui/home/model/MattersTableModel.h"
#include "ui/screen/ScreenContext.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// unregisterRows() finds the rows by this prefix, so other controls registered under the same
// token must not begin with it.
constexpr auto kRowPrefix = "matters.row.";
// The rows whose texts are laid out ahead on one turn of the event loop.
constexpr int kRowsAheadATurn = 8;

// The table, able to lay out the texts of the rows on screen as its next paint would, without
// painting: a table left before it was painted then comes back as quickly as one painted before.
class MattersTable final : public QTableView
{
public:
    using QTableView::QTableView;

    // Lays out the texts of up to `count` rows on screen from `first`; the row to go on from, or
    // none once the rows on screen are done.
    std::optional<int> layOutRowsAhead(int first, int count) const
    {
        // A first row of -1 is what rowAt(0) gives for an empty table.
        const auto *delegate = qobject_cast<const MattersTableDelegate *>(itemDelegate());
        if (!delegate || first < 0 || viewport()->height() <= 0)
            return std::nullopt;
        const int bottom = rowAt(viewport()->height() - 1);
        const int last = bottom < 0 ? model()->rowCount() - 1 : bottom; // the table may end above the bottom
        // With rows 0 to 19 on screen and a count of 8, the calls cover 0-7, 8-15 and 16-19. The
        // first two return 8 and 16; the third reaches end 20, past the last row, and returns
        // none.
        const int end = std::min(first + count, last + 1);
        QStyleOptionViewItem option;
        // The same starting option the view paints with. The call is protected in
        // QAbstractItemView, so it has to be made from a subclass.
        initViewItemOption(&option);
        for (int row = first; row < end; ++row) {
            for (int column = 0; column < model()->columnCount(); ++column) {
                if (isColumnHidden(column))
                    continue;
                const QModelIndex index = model()->index(row, column);
                // The layout depends on the cell's width, where the text is cut off, so each cell
                // needs its real rectangle.
                option.rect = visualRect(index);
                delegate->prepare(option, index);
            }
        }
        if (end > last)
            return std::nullopt;
        return end;
    }
};

// Plain text matters most for the overlay's title, which quotes what the user typed: a filter such
// as "<b>" is shown as it stands.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An empty title means that there is no message to show.
struct EmptyMessage
{
    QString symbol;
    QString title;
    QString text;
};

// Returns an empty message for indexing, which has a view of its own, and for none;
// showEmptyState() then hides the overlay.
EmptyMessage messageFor(MattersTableModel::EmptyState state, const QString &filter)
{
    using State = MattersTableModel::EmptyState;
    switch (state) {
    case State::noSearchResults:
        // The filter goes in with a single arg() call, so a "%1" typed by the user is not replaced
        // in turn.
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No results for \u201c%1\u201d").arg(filter),
                QStringLiteral("Check the spelling or try a new search.")};
    case State::noActiveMatters:
        return {QStringLiteral("folder"), QStringLiteral("No active matters"),
                QStringLiteral("Turn on \u201cShow finalised\u201d to see finalised matters.")};
    case State::unreachable:
        return {QStringLiteral("exclamationmark.icloud"), QStringLiteral("Matters folder isn't available"),
                QStringLiteral("Check that Dropbox has finished syncing, or update the matters folder in Settings "
                               "\u2192 Paths.")};
    case State::noMatters:
        return {QStringLiteral("folder"), QStringLiteral("No matters yet"),
                QStringLiteral("Matters you create will appear here.")};
    case State::indexing:
    case State::none:
        break;
    }
    return {};
}

} // namespace

// The overlay and the indexing view are children of the table's viewport, so they cover the rows
// but leave the column headings usable. No layout manages them there; eventFilter() gives them the
// viewport's size.
MattersTableView::MattersTableView(MattersTableModel *model, Actions actions, FolderRevealer &revealer,
                                   const ScreenContext &screens, QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_revealer(revealer),
      m_controls(screens.controls), m_summary(plainLabel(QString(), this)),
      m_showFinalised(new QCheckBox(QStringLiteral("Show finalised"), this)), m_filter(new QLineEdit(this)),
      m_table(new MattersTable(this)), m_overlay(new QWidget(m_table->viewport())),
      m_overlaySymbol(new QLabel(m_overlay)), m_overlayTitle(plainLabel(QString(), m_overlay)),
      m_overlayText(plainLabel(QString(), m_overlay)),
      m_indexing(new LoadingStateView(QStringLiteral("Indexing matters\u2026"), std::nullopt, screens.motion,
                                      m_table->viewport()))
{
    // The page owns the model from here on, so the model lives as long as the connections and
    // closures that use m_model.
    model->setParent(this);
    setObjectName(QStringLiteral("matters.table_view"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *symbol = new QLabel(this);
    const int symbolSize = QFontMetrics(DesignTokens::font(TypeToken::title2, font())).height();
    symbol->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("folder"), symbolSize,
                                                DesignTokens::color(ColorToken::accent), devicePixelRatioF()));
    header->addWidget(symbol);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *title = plainLabel(QStringLiteral("Matters"), this);
    title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::Bold));
    titles->addWidget(title);
    TextStyles::makeSecondarySubheadline(m_summary);
    titles->addWidget(m_summary);
    header->addLayout(titles);
    header->addStretch();
    header->addWidget(m_showFinalised);
    m_filter->setPlaceholderText(QStringLiteral("Filter matters\u2026"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setFixedWidth(DesignTokens::size(SizeToken::filterField));
    header->addWidget(m_filter);
    column->addLayout(header);
    auto *divider = horizontalDivider(this);
    column->addWidget(divider);

    // Comes before the header and selection set-up below: the sections exist only once there is a
    // model, and so does the selection model for these rows.
    m_table->setModel(model);
    // A view does not own its delegate, so the table is made its parent. layOutRowsAhead() casts
    // to this type and does nothing with another delegate.
    m_table->setItemDelegate(new MattersTableDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between the rows; Tab leaves the table (it went round its cells for ever).
    m_table->setTabKeyNavigation(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    m_table->setObjectName(QStringLiteral("matters.table"));
    m_table->setAccessibleName(QStringLiteral("Matters"));
    // Tab reads the filter row from left to right, then the table's column headings (the keyboard sorts
    // by them) and its rows.
    QHeaderView *columns = SortingHeader::install(*m_table);
    FocusOrder::chain({m_showFinalised, m_filter, columns, m_table});
    columns->setObjectName(QStringLiteral("matters.columns"));
    columns->setAccessibleName(QStringLiteral("Columns"));
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setStretchLastSection(false);
    columns->setMinimumSectionSize(80);
    // Sets the mode of all columns, so it has to come before the line that lets the client column
    // stretch; the other way round it would undo that.
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(MattersTableModel::clientColumn, QHeaderView::Stretch);
    columns->resizeSection(MattersTableModel::numberColumn, 100);
    columns->resizeSection(MattersTableModel::typeColumn, 170);
    for (const int dated :
         {MattersTableModel::createdColumn, MattersTableModel::nextDateColumn, MattersTableModel::lastActivityColumn})
        columns->resizeSection(dated, 110);
    column->addWidget(m_table, 1);

    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    overlayColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    overlayColumn->addStretch();
    m_overlaySymbol->setAlignment(Qt::AlignCenter);
    overlayColumn->addWidget(m_overlaySymbol);
    m_overlayTitle->setAlignment(Qt::AlignCenter);
    m_overlayTitle->setFont(DesignTokens::font(TypeToken::title3, font(), QFont::DemiBold));
    overlayColumn->addWidget(m_overlayTitle);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setWordWrap(true);
    TextStyles::makeSecondarySubheadline(m_overlayText);
    overlayColumn->addWidget(m_overlayText);
    overlayColumn->addStretch();
    m_overlay->setObjectName(QStringLiteral("matters.empty_state"));
    m_indexing->setObjectName(QStringLiteral("matters.indexing"));
    // Painting and resizing reach the viewport, while keys go to the table, which holds the focus;
    // the filter has to watch both.
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);

    connect(m_filter, &QLineEdit::textChanged, model, &MattersTableModel::setFilter);
    connect(m_showFinalised, &QCheckBox::toggled, model, &MattersTableModel::setShowFinalised);
    connect(model, &MattersTableModel::summaryTextChanged, m_summary,
            [this] { m_summary->setText(m_model->summaryText()); });
    connect(model, &MattersTableModel::showFinalisedChanged, m_showFinalised, [this] {
        // Without the blocker, setChecked() would send toggled and call the model again in the
        // middle of its own change.
        const QSignalBlocker quiet(m_showFinalised);
        m_showFinalised->setChecked(m_model->showFinalised());
    });
    connect(model, &MattersTableModel::filterChanged, m_filter, [this] {
        // setText() moves the cursor to the end. While the user types, both texts are equal and
        // the cursor stays where it is.
        if (m_filter->text() != m_model->filter())
            m_filter->setText(m_model->filter());
    });
    connect(model, &MattersTableModel::emptyStateChanged, this, &MattersTableView::showEmptyState);
    // Connected as well as the state, because the "No results" title quotes the filter: typing on
    // from "ab" to "abc" may leave the state as it was but needs a new title.
    connect(model, &MattersTableModel::filterChanged, this, &MattersTableView::showEmptyState);
    connect(model, &MattersTableModel::sortOrderChanged, this, &MattersTableView::followSort);
    // A reset clears the table's selection. Slots run in the order they were connected, and
    // setModel() came earlier, so the table has dealt with the reset before the selection is put
    // back.
    connect(model, &QAbstractItemModel::modelReset, this, &MattersTableView::restoreSelection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &MattersTableView::restoreSelection);
    // Rows that come while the page is out of sight, before it painted any, are laid out afresh.
    const auto rowsChanged = [this] {
        if (!isVisible() && !m_rowsPainted)
            layOutRowsAhead(m_table->rowAt(0));
    };
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &MattersTableView::registerRows);
    // Belongs to the present selection model; another setModel() call would create a new one
    // without this connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MattersTableView::rememberSelection);
    // The header turns its own arrow on a click. Calling followSort() here sets it to the model's
    // order even if that order did not change and no signal came.
    connect(columns, &QHeaderView::sectionClicked, this, [this](int section) {
        m_model->headerClicked(section);
        followSort();
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Looks the matter up again by its id, as the model may no longer show it; then nothing is
        // opened.
        const std::optional<MatterSearchResult> matter =
            m_model->firstVisible({index.data(MattersTableModel::IdRole).toUuid()});
        if (matter && m_actions.open)
            m_actions.open(matter->folderURL);
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, &MattersTableView::showContextMenu);

    TestRegisteredModifier::attach(m_filter, QStringLiteral("matters.filter"), TestControlKind::textField, {},
                                   &m_controls);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    // The registry's closure may outlast the check box, so it holds a QPointer. click() sends
    // toggled as a user's click does, and so reaches the model.
    QPointer<QCheckBox> box(m_showFinalised);
    TestRegisteredModifier::attach(
        m_showFinalised, QStringLiteral("matters.show_finalised"), TestControlKind::button,
        [box] {
            if (box)
                box->click();
        },
        &m_controls);
    m_showFinalised->setAccessibleName(QStringLiteral("Show finalised"));
    TestRegisteredModifier::attach(m_summary, QStringLiteral("matters.summary"), TestControlKind::action, {},
                                   &m_controls);

    // The signals tell only of changes, so the starting values are fetched once here.
    m_summary->setText(m_model->summaryText());
    followSort();
    showEmptyState();
}

MattersTableView::~MattersTableView()
{
    // Takes the row controls out of the registry, so that none stays listed for a page that is
    // gone.
    unregisterRows();
}

QWidget *MattersTableView::emptyStateView() const
{
    // isVisible() is false for every child of a page that is not on screen. isHidden() tells
    // whether the view itself was hidden, so the answer is right before the page is shown too.
    if (m_indexing->isVisible() || !m_indexing->isHidden())
        return m_indexing;
    return m_overlay->isHidden() ? nullptr : m_overlay;
}

void MattersTableView::startAfresh()
{
    // The model goes first: if it resets, restoreSelection() runs and may select the remembered
    // matter again. Forgetting the id and clearing the row afterwards removes both.
    m_model->startAfresh();
    m_selected.reset();
    m_table->clearSelection();
    m_table->scrollToTop();
}

void MattersTableView::showEmptyState()
{
    const MattersTableModel::EmptyState state = m_model->emptyState();
    m_indexing->setVisible(state == MattersTableModel::EmptyState::indexing);
    const EmptyMessage message = messageFor(state, m_model->filter());
    if (message.title.isEmpty()) {
        m_overlay->hide();
        return;
    }
    const int symbolSize = QFontMetrics(DesignTokens::font(TypeToken::display, font())).height();
    m_overlaySymbol->setPixmap(SymbolIcons::tintedPixmap(
        message.symbol, symbolSize, DesignTokens::color(ColorToken::secondary), devicePixelRatioF()));
    m_overlayTitle->setText(message.title);
    m_overlayText->setText(message.text);
    // The overlay gets its size here too, as the last resize may have come long before the
    // message.
    m_overlay->setGeometry(m_table->viewport()->rect());
    m_overlay->show();
    m_overlay->raise();
}

bool MattersTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes that rows were painted, after which their layouts are kept and need no work
    // ahead. The event itself goes on to the table.
    if (watched == m_table->viewport() && event->type() == QEvent::Paint)
        m_rowsPainted = true;
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        m_overlay->setGeometry(m_table->viewport()->rect());
        m_indexing->setGeometry(m_table->viewport()->rect());
        registerRows(); // more or fewer rows on screen
    }
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The model decides which matter Return opens, given the remembered selection. Once it
            // names a folder, the key is used up, even when no open action is set.
            const std::optional<QString> folder = m_model->folderForReturn(m_selected);
            if (!folder)
                return false; // passes on
            if (m_actions.open)
                m_actions.open(*folder);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MattersTableView::showContextMenu(const QPoint &position)
{
    // For a scroll area the position comes in viewport coordinates, so it fits indexAt() as it is
    // and is mapped from the viewport for the popup. A click below the last row gives an invalid
    // index and no menu.
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    const std::optional<MatterSearchResult> matter =
        m_model->firstVisible({index.data(MattersTableModel::IdRole).toUuid()});
    if (!matter)
        return;
    auto *menu = new QMenu(this);
    // popup() returns at once and nobody waits for the menu, so it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("matters.context_menu"));
    // Copied by value, because the rows may be filtered, sorted or replaced while the menu is
    // open; the actions still mean the matter that was clicked.
    const QString folder = matter->folderURL;
    const QString number = matter->matterNumber;
    for (const MattersTableModel::RowAction action : MattersTableModel::rowActions(*matter)) {
        switch (action) {
        case MattersTableModel::RowAction::openMatter:
            menu->addAction(QStringLiteral("Open Matter"), this, [this, folder] {
                if (m_actions.open)
                    m_actions.open(folder);
            });
            break;
        case MattersTableModel::RowAction::openInNewWindow:
            menu->addAction(QStringLiteral("Open in New Window"), this, [this, number] {
                if (m_actions.openInNewWindow)
                    m_actions.openInNewWindow(number);
            });
            break;
        case MattersTableModel::RowAction::showInFiles:
            menu->addSeparator();
            menu->addAction(QStringLiteral("Show in Files"), this, [this, folder] { m_revealer.reveal(folder); });
            break;
        }
    }
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

void MattersTableView::rememberSelection()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // An empty selection does not always come from the user. If a filter hides the chosen matter,
    // rowOf() finds no row and the id is kept for restoreSelection(); if the matter is still
    // listed, the selection was really cleared and the id goes.
    if (!rows.isEmpty())
        m_selected = rows.first().data(MattersTableModel::IdRole).toUuid();
    else if (m_table->model()->rowCount() > 0 && m_selected && m_model->rowOf(*m_selected))
        m_selected.reset(); // the user cleared a visible selection
}

void MattersTableView::restoreSelection()
{
    if (m_selected) {
        // A selection whose row was filtered out comes back with it.
        if (const std::optional<int> row = m_model->rowOf(*m_selected);
            row && !m_table->selectionModel()->isRowSelected(*row)) {
            // selectRow() sends selectionChanged, and rememberSelection() then writes m_selected
            // during the call. The copy makes sure that the same id stands afterwards.
            const QUuid kept = *m_selected;
            m_table->selectRow(*row);
            m_selected = kept;
        }
    }
    // Runs with or without a selection, since the rows on screen may now be other matters.
    registerRows();
}

void MattersTableView::followSort()
{
    // Only the first sort key gets the arrow, as a header shows one. Setting it does not send
    // sectionClicked, so this does not come back as a click.
    const QList<MattersTableModel::SortKey> &keys = m_model->sortOrder();
    if (!keys.isEmpty())
        m_table->horizontalHeader()->setSortIndicator(keys.first().column, keys.first().order);
}

void MattersTableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window returns.
    // They keep the painted mark; only a show made by the program starts anew.
    if (!event->spontaneous()) {
        m_rowsPainted = false;
        ++m_rowsAhead; // the paint lays out what is left
    }
    registerRows();
}

void MattersTableView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unregisterRows();
    // A page that was hidden before its rows were painted gets their texts laid out while it is
    // out of sight, starting with the top row.
    if (!event->spontaneous() && !m_rowsPainted)
        layOutRowsAhead(m_table->rowAt(0));
}

void MattersTableView::layOutRowsAhead(int first)
{
    // Each call takes a new number and its timer runs only if that number is still the latest. If
    // hiding starts run 5 and a model reset starts run 6 before the timer fires, run 5 finds 6 and
    // stops. The short delay lets other events in between the batches, and with this page as
    // context the timer does nothing once the page is deleted.
    QTimer::singleShot(std::chrono::milliseconds(1), Qt::PreciseTimer, this, [this, first, turn = ++m_rowsAhead] {
        if (turn != m_rowsAhead || isVisible())
            return; // overtaken
        if (const std::optional<int> next =
                static_cast<const MattersTable *>(m_table)->layOutRowsAhead(first, kRowsAheadATurn))
            layOutRowsAhead(*next);
    });
}

void MattersTableView::registerRows()
{
    if (!m_controls.enabled())
        return;
    // The old rows go first, even if none follow, so a hidden or emptied table leaves no row
    // controls behind.
    unregisterRows();
    if (!isVisible())
        return;
    // Only the rows on screen: registering every row of 50,000 on each change would take longer than
    // the change. Scrolling and resizing register the rows that come on screen.
    const int height = m_table->viewport()->height();
    const int count = m_model->rowCount();
    // Set before any row is registered, so the next unregisterRows() looks through the registry
    // whichever way this method ends.
    m_rowsRegistered = true;
    if (height <= 0 || count == 0)
        return;
    // rowAt() gives -1 where there is no row, which is read as the first row here and as the last
    // row of the table below.
    const int first = std::max(0, m_table->rowAt(0));
    const int bottom = m_table->rowAt(height - 1);
    // The most rows that fit, taken from the smallest row height, with at least 1 to avoid
    // dividing by zero. For a height of 600 and rows of at least 24 it is 600 / 24 + 1 = 26, so
    // from row 0 no row after 26 is registered, even if rowAt() finds no bottom row in a table of
    // 50,000.
    const int perScreen = height / std::max(1, m_table->verticalHeader()->minimumSectionSize()) + 1;
    const int last = std::min(bottom < 0 ? count - 1 : bottom, first + perScreen);
    QPointer<MattersTableView> self(this);
    for (int row = first; row <= last && row < count; ++row) {
        const MatterSearchResult &matter = m_model->matterAt(row);
        // Without a number the id would be the bare prefix, the same for each such matter.
        if (matter.matterNumber.isEmpty())
            continue;
        // The folder and the client's text are copied into the closures, so they do not depend on
        // the row's place or on the model's reference staying valid.
        const QString folder = matter.folderURL;
        const QString client = m_model->index(row, MattersTableModel::clientColumn).data().toString();
        TestControlAccess access;
        access.read = [client] { return TestControlReading{.text = client, .checked = {}, .isVisible = true}; };
        // A matter numbered 17 is registered as "matters.row.17". Its action opens the folder as a
        // double click does, provided the page still exists.
        m_controls.registerControl(
            QLatin1String(kRowPrefix) + matter.matterNumber, TestControlKind::button, m_ownerToken, true,
            [self, folder] {
                if (self && self->m_actions.open)
                    self->m_actions.open(folder);
            },
            access);
    }
}

void MattersTableView::unregisterRows()
{
    // Spares a walk through the whole registry when no rows were registered since the last call.
    if (!m_rowsRegistered)
        return;
    m_rowsRegistered = false;
    // A list of its own, so that unregistering can change the entries during the loop.
    const QList<QString> ids = m_controls.entries().keys();
    for (const QString &id : ids) {
        if (id.startsWith(QLatin1String(kRowPrefix)))
            m_controls.unregister(id, m_ownerToken);
    }
}
