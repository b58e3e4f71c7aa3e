/*
 * Builds a window-modal dialog for finding a client and keeps it in step with a ClientPickerModel.
 * Typing, clearing, Cancel, Retry, Escape and row clicks go to the model, and the model's signals
 * lead to refresh(), which redraws the search text, status line, spinner, Retry button and rows
 * from the model's current state. The sheet holds no search state of its own, so what is displayed
 * follows from the model alone.
 */
#include "ui/design/ClientPickerSheet.h"

#include "ui/design/BusySpinner.h"
#include "ui/design/ClientPickerModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SearchField.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    TextStyles::setForeground(label, DesignTokens::color(ColorToken::secondary));
    return label;
}

} // namespace

// The member order in the class matters: m_search and m_clear are taken from m_searchField, and
// m_rowsLayout is installed on m_rows, so those must be built first. The model must not be null.
// The motion preference is kept by reference and has to outlive the sheet.
ClientPickerSheet::ClientPickerSheet(ClientPickerModel *model, TestControlRegistry *registry,
                                     const MotionPreference &motion, QWidget *parent)
    : QDialog(parent), m_model(model), m_motion(motion),
      m_searchField(new SearchField(QStringLiteral("Search clients…"), QStringLiteral("Search clients"), this)),
      m_search(m_searchField->lineEdit()), m_clear(m_searchField->clearButton()),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_status(secondaryLabel(QString(), this)),
      m_retry(new QPushButton(QStringLiteral("Retry"), this)), m_spinner(new BusySpinner(16, this)),
      m_rows(new QWidget(this)), m_rowsLayout(new QVBoxLayout(m_rows))
{
    model->setParent(this);
    setWindowTitle(QStringLiteral("Link to Client"));
    padBorderedButton(m_retry);
    padBorderedButton(m_cancel);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::picker));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *title = new QLabel(QStringLiteral("Link to Client"), this);
    title->setFont(DesignTokens::font(TypeToken::title3, title->font(), QFont::DemiBold));
    header->addWidget(title);
    header->addWidget(secondaryLabel(QStringLiteral("Search your existing clients by name."), this));
    // Lets eventFilter() see Escape before the line edit and the dialog do.
    m_search->installEventFilter(this);
    header->addWidget(m_searchField);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    areaLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    areaLayout->addWidget(m_status);
    areaLayout->addWidget(m_retry, 0, Qt::AlignLeft);
    areaLayout->addWidget(m_spinner);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    areaLayout->addWidget(m_rows);
    areaLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(area);
    // Only the scroll area takes spare height, so the header and footer stay in view while long
    // results scroll.
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    footer->addStretch();
    footer->addWidget(m_cancel);
    column->addLayout(footer);

    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("client_picker.cancel"), TestControlKind::button, [model] { model->cancel(); },
        registry);
    TestRegisteredModifier::attach(
        m_retry, QStringLiteral("client_picker.retry"), TestControlKind::button, [model] { model->retry(); }, registry);

    // textEdited fires only for the user's own edits, so the setText() in refresh() does not come
    // back here as a new query.
    connect(m_search, &QLineEdit::textEdited, model, &ClientPickerModel::setSearchQuery);
    // Clears the query in the model alone; the field empties when refresh() copies the query back.
    connect(m_clear, &QToolButton::clicked, model, [model] { model->setSearchQuery(QString()); });
    m_searchField->registerClearButton(QStringLiteral("client_picker.search.clear"), registry);
    connect(m_cancel, &QPushButton::clicked, model, &ClientPickerModel::cancel);
    connect(m_retry, &QPushButton::clicked, model, &ClientPickerModel::retry);
    connect(model, &ClientPickerModel::searchQueryChanged, this, &ClientPickerSheet::refresh);
    connect(model, &ClientPickerModel::isSearchingChanged, this, &ClientPickerSheet::refresh);
    connect(model, &ClientPickerModel::failureChanged, this, &ClientPickerSheet::refresh);
    connect(model, &QAbstractItemModel::modelReset, this, &ClientPickerSheet::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ClientPickerSheet::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ClientPickerSheet::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &ClientPickerSheet::refresh);
    // Shows the model's starting state, for which no signal has arrived through these connections.
    refresh();
    m_search->setFocus();
}

// Finds the rows among the direct children of m_rows instead of keeping a list that could go stale
// when refresh() deletes them. The result is empty while no rows are displayed.
QList<QPushButton *> ClientPickerSheet::rowButtons() const
{
    return m_rows->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void ClientPickerSheet::refresh()
{
    // Written only when the texts differ, because setText() moves the cursor to the end and drops
    // the undo history.
    if (m_search->text() != m_model->searchQuery())
        m_search->setText(m_model->searchQuery());
    m_clear->setVisible(!m_model->searchQuery().isEmpty());

    const ClientPickerModel::Display display = m_model->display();
    m_status->setText(m_model->displayLine());
    m_status->setVisible(!m_model->displayLine().isEmpty());
    m_retry->setVisible(display == ClientPickerModel::Display::failed);
    m_spinner->setVisible(display == ClientPickerModel::Display::searching);

    // rowButtons() returns a separate list, so deleting during the loop does not disturb it.
    for (QPushButton *row : rowButtons())
        delete row;
    m_rows->setVisible(display == ClientPickerModel::Display::rows);
    if (display != ClientPickerModel::Display::rows)
        return;
    const QColor accent = DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.8);
    for (int index = 0; index < m_model->rowCount(); ++index) {
        const QModelIndex client = m_model->index(index);
        const QString fullName = client.data().toString();
        auto *row = new QPushButton(m_rows);
        row->setFlat(true);
        row->setObjectName(QStringLiteral("client_picker.row"));
        // The button has no text of its own, since its labels carry it, so assistive tools need
        // the name set here.
        row->setAccessibleName(fullName);
        row->setProperty("clientId", client.data(ClientPickerModel::ClientIdRole));
        auto *face = new QHBoxLayout(row);
        face->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
        face->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *person = new QLabel(row);
        person->setFixedWidth(DesignTokens::size(SizeToken::pickerRowSymbol));
        person->setPixmap(
            SymbolIcons::tintedPixmap(QStringLiteral("person.crop.circle"), 16, accent, devicePixelRatioF()));
        face->addWidget(person);
        auto *name = new QLabel(fullName, row);
        QFont nameFont = name->font();
        nameFont.setWeight(QFont::Medium);
        name->setFont(nameFont);
        face->addWidget(name);
        const QString secondary = client.data(ClientPickerModel::SecondaryLineRole).toString();
        if (!secondary.isEmpty())
            face->addWidget(secondaryLabel(secondary, row));
        face->addStretch();
        // Lets the button itself receive the mouse over its labels. This must come after the last
        // label is added.
        for (QLabel *part : row->findChildren<QLabel *>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A QPushButton takes its size hint from its own text and icon, both empty here, so the
        // height of the labels' layout is set by hand.
        row->setMinimumHeight(face->sizeHint().height());
        // The captured index is a row number, not a client id. It stays right because inserts,
        // removals and resets rebuild all rows.
        connect(row, &QPushButton::clicked, m_model, [model = m_model, index] { model->select(index); });
        HoverEffectModifier::attach(row, 1.005, 8, m_motion);
        m_rowsLayout->addWidget(row);
        // A child created under a parent that is already visible starts hidden.
        row->show();
    }
}

// Escape in the search field goes to the model's handleEscape() and is consumed, so it does not
// also reach QDialog and end in reject(). Other keys and other watched objects take the normal
// path.
bool ClientPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_model->handleEscape();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Does not call QDialog::reject(), so the dialog stays open until its presenter acts. Closing a
// visible dialog from its window frame also arrives here, through QDialog's close handling.
void ClientPickerSheet::reject()
{
    // Escape outside the search field is the Cancel button's shortcut; the presenter closes.
    m_model->cancel();
}
