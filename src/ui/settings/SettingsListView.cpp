/*
 * Fills a table with live controls instead of painted cells. makeMissingCells() asks a column's
 * factory for a widget wherever an index has none, measures the rows, then calls registerRows(),
 * which names the marked controls by their place. Signals of the model drive both: a reset or an
 * insertion makes cells and renumbers, a removal only renumbers, a data change only measures
 * again. Registration does nothing until registerCells() has stored a registry, which later row
 * changes then reuse.
 */
#include "ui/settings/SettingsListView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Dynamic property that carries a part's name from markPart() to registerRows(); a control without
// it gets no identifier.
constexpr auto kPartProperty = "vellox.settingsListPart";

// Registers `control` under `id` in place of the identifier it had.
void registerAs(QWidget *control, const QString &id, TestControlRegistry &controls)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        TestRegisteredModifier::reattach(
            button, id, TestControlKind::button, [button] { button->click(); }, &controls);
    } else if (auto *menu = qobject_cast<QComboBox *>(control)) {
        TestRegisteredModifier::reattach(
            menu, id, TestControlKind::button, [menu] { menu->showPopup(); }, &controls);
    } else {
        // Whatever is neither a button nor a menu only takes the focus when invoked, so that typed
        // keys reach it.
        TestRegisteredModifier::reattach(
            control, id, qobject_cast<QLineEdit *>(control) ? TestControlKind::textField : TestControlKind::button,
            [control] { control->setFocus(Qt::OtherFocusReason); }, &controls);
    }
}

// Each cell is its controls: the view paints nothing of its own under them.
class ControlsOnlyDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Without this empty override the model's own text would show through behind the cell's
    // controls.
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
};
} // namespace

SettingsListView::SettingsListView(QAbstractItemModel *model, QList<CellFactory> columns, QWidget *parent)
    : QTableView(parent), m_columns(std::move(columns))
{
    setModel(model);
    setItemDelegate(new ControlsOnlyDelegate(this));
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // Tab goes from a cell's field to the next control in the window, not round the table's cells.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Needs the model to be set already, since the mode is given to an existing section, and has
    // to follow the call for the whole header, which would overwrite it.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);

    // A reset drops the view's cell widgets. The view's own slot was connected in setModel() and
    // runs first, so this one finds every cell missing.
    connect(model, &QAbstractItemModel::modelReset, this, &SettingsListView::makeMissingCells);
    connect(model, &QAbstractItemModel::rowsInserted, this, &SettingsListView::makeMissingCells);
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        registerRows();
        updateGeometry();
    });
    // A cell whose controls changed size (a warning shown under a field) changes its row's height.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        resizeRowsToContents();
        updateGeometry();
    });
    // Covers the rows the model already has; no registry is stored yet, so nothing is registered
    // here.
    makeMissingCells();
}

SettingsListView::~SettingsListView() = default;

void SettingsListView::makeMissingCells()
{
    QAbstractItemModel *items = model();
    for (int row = 0; row < items->rowCount(); ++row) {
        // The smaller count rules: with three factories and four columns, the last column gets no
        // controls.
        for (int column = 0; column < std::min(int(m_columns.size()), items->columnCount()); ++column) {
            const QModelIndex index = items->index(row, column);
            // A cell that has its widget keeps it, so text being typed survives an insertion
            // elsewhere. The persistent index lets the controls find their row after rows above it
            // come or go.
            if (!indexWidget(index))
                setIndexWidget(index, m_columns.at(column)(QPersistentModelIndex(index), viewport()));
        }
    }
    // Rows are measured first because sizeHint() reads their total height.
    resizeRowsToContents();
    updateGeometry();
    // Cells made after the pane (its rows read in later) join the window's Tab order at its end:
    // they are read where the list is, before the buttons under it.
    FocusOrder::chain({FocusOrder::stopBefore(this), this});
    registerRows();
}

void SettingsListView::registerCells(const QString &prefix, TestControlRegistry &controls)
{
    m_prefix = prefix;
    m_controls = &controls;
    registerRows();
}

void SettingsListView::markPart(QWidget *control, const QString &part)
{
    control->setProperty(kPartProperty, part);
}

void SettingsListView::registerRows()
{
    if (!m_controls)
        return;
    const QAbstractItemModel *items = model();
    for (int row = 0; row < items->rowCount(); ++row) {
        const QString rowPrefix = m_prefix + QLatin1Char('.') + QString::number(row + 1) + QLatin1Char('.');
        for (int column = 0; column < items->columnCount(); ++column) {
            QWidget *cell = indexWidget(items->index(row, column));
            if (!cell)
                continue;
            // Only descendants are searched, so a factory must mark controls inside the cell
            // widget, not the widget it returns.
            for (QWidget *control : cell->findChildren<QWidget *>()) {
                if (const QString part = control->property(kPartProperty).toString(); !part.isEmpty())
                    registerAs(control, rowPrefix + part, *m_controls);
            }
        }
    }
}

QSize SettingsListView::sizeHint() const
{
    // isHidden() is asked because a header in a table not yet shown is not visible either, though
    // its height counts. A header of 24 over three rows of 30, without a frame, gives 114.
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    return {QTableView::sizeHint().width(), header + verticalHeader()->length() + 2 * frameWidth()};
}

QSize SettingsListView::minimumSizeHint() const
{
    // The full height is also the minimum: with the scroll bars off, a squeezed table would cut
    // off its last rows.
    return {QTableView::minimumSizeHint().width(), sizeHint().height()};
}
