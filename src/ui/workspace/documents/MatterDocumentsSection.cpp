#include "ui/workspace/documents/MatterDocumentsSection.h"

#include "appmodel/AppState.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SearchField.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/design/ToolbarActionButton.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/documents/DocumentListModel.h"
#include "ui/workspace/documents/DocumentPreviewDialog.h"
#include "ui/workspace/documents/DocumentsStatePanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *selectionBarButton(const QString &text, const QString &symbol, bool bordered, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(DesignTokens::font(TypeToken::caption, parent->font()));
    button->setFlat(!bordered);
    button->setAutoDefault(false);
    if (!symbol.isEmpty())
        button->setIcon(SymbolIcons::icon(symbol));
    if (bordered)
        padBorderedButton(button);
    return button;
}

QFrame *verticalSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(DesignTokens::spacing(SpaceToken::space200));
    return line;
}

// Moves the tail of a bar's line (a widget and the separator before it) to a line of its own below,
// at its end, while the bar is too narrow for one line, and back when there is room again.
class WrappingTail final : public QObject
{
public:
    WrappingTail(QWidget *bar, QBoxLayout *line, QBoxLayout *below, QWidget *separator, QWidget *tail)
        : QObject(bar), m_bar(bar), m_line(line), m_below(below), m_separator(separator), m_tail(tail)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const bool wrapped = m_below->indexOf(m_tail) >= 0;
        int oneLine = m_line->sizeHint().width();
        if (wrapped)
            oneLine += 2 * m_line->spacing() + m_separator->sizeHint().width() + m_tail->sizeHint().width();
        const bool wrap = m_bar->width() < oneLine;
        if (wrap == wrapped)
            return;
        if (wrap) {
            m_line->removeWidget(m_tail);
            m_below->addWidget(m_tail);
        } else {
            m_below->removeWidget(m_tail);
            m_line->addWidget(m_tail);
        }
        m_separator->setVisible(!wrap);
        m_below->parentWidget()->setVisible(wrap);
    }

    QWidget *m_bar;
    QBoxLayout *m_line;
    QBoxLayout *m_below;
    QWidget *m_separator;
    QWidget *m_tail;
};

} // namespace

MatterDocumentsSection::MatterDocumentsSection(const MatterDocumentsViewModel::Services &services,
                                               ThumbnailService &thumbnails, const ScreenContext &screen,
                                               QWidget *parent)
    : QWidget(parent), m_screen(screen), m_model(new MatterDocumentsViewModel(services, this)),
      m_listModel(new DocumentListModel(*m_model, this)),
      m_delegate(new DocumentRowDelegate(thumbnails, screen.motion, this))
{
    setObjectName(QStringLiteral("matter.section.documents"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(makeHeaderBar());
    layout->addWidget(horizontalDivider(this));
    m_selectionBar = makeSelectionBar();
    layout->addWidget(m_selectionBar);

    m_content = new QStackedWidget(this);
    m_listPage = new QWidget(m_content);
    auto *listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    m_list = new QListView(m_listPage);
    listLayout->addWidget(m_list);
    m_list->setObjectName(QStringLiteral("matter.docs.list"));
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(QStringLiteral("Documents"));
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    m_content->addWidget(m_listPage);

    TestControlRegistry &controls = m_screen.controls;
    MatterDocumentsViewModel *model = m_model;
    m_loadFailed =
        new DocumentsStatePanel(QStringLiteral("matter.docs.state.load_failed"),
                                QStringLiteral("exclamationmark.triangle"), QStringLiteral("Couldn't Read Documents"),
                                {QStringLiteral("Try Again"), QStringLiteral("arrow.clockwise"),
                                 QStringLiteral("matter.docs.retry_load"), [model] { model->refresh(); }},
                                controls, m_content);
    m_loadFailed->setDescription(
        QStringLiteral("The Working Documents folder exists but couldn't be read. It may still be syncing from "
                       "Dropbox, or there may be a permissions problem."));
    m_empty = new DocumentsStatePanel(QStringLiteral("matter.docs.state.empty"),
                                      QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("No Documents Yet"),
                                      {QStringLiteral("Open Working Documents Folder"), QStringLiteral("folder"),
                                       QStringLiteral("matter.docs.open_folder_empty"),
                                       [model] { model->openWorkingDocuments(); }},
                                      controls, m_content);
    m_empty->setDescription(QStringLiteral("Documents you generate will appear here."));
    m_noMatch = new DocumentsStatePanel(QStringLiteral("matter.docs.state.no_match"), QStringLiteral("magnifyingglass"),
                                        QStringLiteral("No Results"),
                                        {QStringLiteral("Clear Search"), QString(),
                                         QStringLiteral("matter.docs.clear_search"), [model] { model->clearSearch(); }},
                                        controls, m_content);
    for (DocumentsStatePanel *panel : {m_loadFailed, m_empty, m_noMatch})
        m_content->addWidget(panel);
    layout->addWidget(m_content, 1);

    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] { m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason); });

    connect(m_delegate, &DocumentRowDelegate::rowsNeedPainting, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(m_delegate, &DocumentRowDelegate::controlClicked, this, &MatterDocumentsSection::rowControlClicked);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_list->indexAt(point);
        if (!index.isValid())
            return;
        QMenu *menu = makeContextMenu(m_listModel->documentAt(index.row()), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(point));
    });

    connect(m_model, &MatterDocumentsViewModel::documentsChanged, this, &MatterDocumentsSection::refreshContent);
    connect(m_model, &MatterDocumentsViewModel::actionsChanged, this, &MatterDocumentsSection::refreshActions);
    connect(m_model, &MatterDocumentsViewModel::selectionChanged, this, &MatterDocumentsSection::refreshSelection);
    connect(m_model, &MatterDocumentsViewModel::selectionModeChanged, this, &MatterDocumentsSection::refreshSelection);
    connect(m_model, &MatterDocumentsViewModel::previewPathChanged, this, &MatterDocumentsSection::showPreview);
    connect(m_model, &MatterDocumentsViewModel::searchTextChanged, this, [this] {
        if (m_search->lineEdit()->text() != m_model->searchText())
            m_search->lineEdit()->setText(m_model->searchText());
        m_search->clearButton()->setVisible(!m_model->searchText().isEmpty());
    });
    connect(m_model, &MatterDocumentsViewModel::sortOrderChanged, this,
            [this] { m_sort->setCurrentIndex(int(DocumentListOrder::allOrders().indexOf(m_model->sortOrder()))); });

    refreshContent();
    refreshActions();
    refreshSelection();
}

std::function<void(const std::optional<QString> &, const QString &)> MatterDocumentsSection::regenerateThrough(
    AppState &state)
{
    QPointer<AppState> guarded(&state);
    return [guarded](const std::optional<QString> &matterFolder, const QString &name) {
        if (!guarded)
            return;
        if (matterFolder)
            guarded->router().presentNewDocument(matterFolder, name);
        else
            guarded->generateDocuments(std::nullopt);
    };
}

MatterDocumentsSection::~MatterDocumentsSection()
{
    unregisterRows();
}

void MatterDocumentsSection::attach(QWidget *control, const char *id, std::function<void()> invoke)
{
    TestRegisteredModifier::attach(control, QLatin1String(id), TestControlKind::button, std::move(invoke),
                                   &m_screen.controls);
}

QWidget *MatterDocumentsSection::makeHeaderBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("matter.docs.header"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    MatterDocumentsViewModel *model = m_model;

    m_search = new SearchField(QStringLiteral("Search documents..."), QStringLiteral("Search documents"), bar);
    m_search->setMaximumWidth(DesignTokens::size(SizeToken::documentSearchField));
    m_search->clearButton()->hide();
    TestRegisteredModifier::attach(
        m_search->lineEdit(), QStringLiteral("matter.docs.search"), TestControlKind::textField,
        [this] { m_search->lineEdit()->setFocus(Qt::OtherFocusReason); }, &m_screen.controls);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, model, &MatterDocumentsViewModel::setSearchText);
    connect(m_search->clearButton(), &QToolButton::clicked, model, &MatterDocumentsViewModel::clearSearch);
    m_search->registerClearButton(QStringLiteral("matter.docs.search.clear"), &m_screen.controls);
    row->addWidget(m_search, 1);
    row->addStretch();

    m_sort = new QComboBox(bar);
    m_sort->setObjectName(QStringLiteral("matter.docs.sort"));
    m_sort->setToolTip(QStringLiteral("Sort documents"));
    m_sort->setAccessibleName(QStringLiteral("Sort"));
    m_sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const DocumentSortOrder order : DocumentListOrder::allOrders())
        m_sort->addItem(DocumentListOrder::title(order));
    m_sort->setCurrentIndex(int(DocumentListOrder::allOrders().indexOf(m_model->sortOrder())));
    TestRegisteredModifier::attach(
        m_sort, m_sort->objectName(), TestControlKind::button, [sort = m_sort] { sort->showPopup(); },
        &m_screen.controls);
    connect(m_sort, &QComboBox::currentIndexChanged, model, [model](int index) {
        if (index >= 0 && index < DocumentListOrder::allOrders().size())
            model->setSortOrder(DocumentListOrder::allOrders().at(index));
    });
    row->addWidget(m_sort);

    const QString selectMultiple = QStringLiteral("Select multiple documents");
    m_toggleSelection = symbolButton(QStringLiteral("checkmark.circle"), selectMultiple, selectMultiple, bar);
    const auto toggle = [model] { model->setSelectionMode(!model->selectionMode()); };
    connect(m_toggleSelection, &QToolButton::clicked, model, toggle);
    attach(m_toggleSelection, "matter.docs.toggle_selection", toggle);
    row->addWidget(m_toggleSelection);

    const QString refreshList = QStringLiteral("Refresh documents list");
    QToolButton *refresh = symbolButton(QStringLiteral("arrow.clockwise"), refreshList, refreshList, bar);
    connect(refresh, &QToolButton::clicked, model, [model] { model->refresh(); });
    attach(refresh, "matter.docs.refresh", [model] { model->refresh(); });
    row->addWidget(refresh);

    auto *mirror = new ToolbarActionButton(QStringLiteral("Mirror Wills"), bar);
    mirror->setIcon(SymbolIcons::icon(QStringLiteral("doc.on.doc.fill")));
    mirror->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    connect(mirror, &QAbstractButton::clicked, model, [model] { model->generateMirrorWills(); });
    attach(mirror, "matter.docs.mirror_wills", [model] { model->generateMirrorWills(); });
    m_mirrorWills = mirror;
    row->addWidget(mirror);

    auto *openFolder = new ToolbarActionButton(QStringLiteral("Open Folder"), bar);
    openFolder->setIcon(SymbolIcons::icon(QStringLiteral("folder")));
    openFolder->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    openFolder->setToolTip(QStringLiteral("Open Working Documents folder"));
    connect(openFolder, &QAbstractButton::clicked, model, [model] { model->openWorkingDocuments(); });
    attach(openFolder, "matter.docs.open_folder", [model] { model->openWorkingDocuments(); });
    m_openFolder = openFolder;
    row->addWidget(openFolder);
    return bar;
}

QWidget *MatterDocumentsSection::makeSelectionBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("matter.docs.selection_bar"));
    bar->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    MatterDocumentsViewModel *model = m_model;

    m_selectedCount = new QLabel(bar);
    m_selectedCount->setObjectName(QStringLiteral("matter.docs.selected_count"));
    m_selectedCount->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    TextStyles::followForeground(m_selectedCount, ColorToken::secondary); // reads on the bar's accent tint
    row->addWidget(m_selectedCount);
    row->addStretch();

    auto *selectAll = selectionBarButton(QStringLiteral("Select All"), {}, false, bar);
    connect(selectAll, &QPushButton::clicked, model, &MatterDocumentsViewModel::selectAll);
    attach(selectAll, "matter.docs.select_all", [model] { model->selectAll(); });
    row->addWidget(selectAll);
    auto *deselectAll = selectionBarButton(QStringLiteral("Deselect All"), {}, false, bar);
    connect(deselectAll, &QPushButton::clicked, model, &MatterDocumentsViewModel::deselectAll);
    attach(deselectAll, "matter.docs.deselect_all", [model] { model->deselectAll(); });
    row->addWidget(deselectAll);
    QFrame *separator = verticalSeparator(bar);
    row->addWidget(separator);
    // Open, e-mail and show in files: on a line of their own when the bar is narrow.
    auto *bulk = new QWidget(bar);
    auto *bulkRow = new QHBoxLayout(bulk);
    bulkRow->setContentsMargins({});
    bulkRow->setSpacing(row->spacing());
    auto *openAll = selectionBarButton(QStringLiteral("Open All"), QStringLiteral("arrow.up.right.square"), true, bulk);
    connect(openAll, &QPushButton::clicked, model, &MatterDocumentsViewModel::openSelected);
    attach(openAll, "matter.docs.open_all", [model] { model->openSelected(); });
    bulkRow->addWidget(openAll);
    auto *emailAll = selectionBarButton(QStringLiteral("Email All"), QStringLiteral("envelope"), true, bulk);
    connect(emailAll, &QPushButton::clicked, model, &MatterDocumentsViewModel::emailSelected);
    attach(emailAll, "matter.docs.email_all", [model] { model->emailSelected(); });
    bulkRow->addWidget(emailAll);
    auto *reveal = selectionBarButton(QStringLiteral("Show in Files"), QStringLiteral("folder"), true, bulk);
    connect(reveal, &QPushButton::clicked, model, &MatterDocumentsViewModel::revealSelected);
    attach(reveal, "matter.docs.show_in_finder", [model] { model->revealSelected(); });
    bulkRow->addWidget(reveal);
    row->addWidget(bulk);
    m_selectionActions = {deselectAll, openAll, emailAll, reveal};

    auto *secondLine = new QWidget(bar);
    auto *below = new QHBoxLayout(secondLine);
    below->setContentsMargins(row->contentsMargins().left(), 0, row->contentsMargins().right(),
                              row->contentsMargins().bottom());
    below->addStretch();
    secondLine->hide();
    new WrappingTail(bar, row, below, separator, bulk);

    column->addLayout(row);
    column->addWidget(secondLine);
    column->addWidget(horizontalDivider(bar));
    return bar;
}

DocumentPreviewDialog *MatterDocumentsSection::previewDialog() const
{
    return m_preview;
}

DocumentsStatePanel *MatterDocumentsSection::shownState() const
{
    return qobject_cast<DocumentsStatePanel *>(m_content->currentWidget());
}

void MatterDocumentsSection::refreshContent()
{
    switch (m_model->content()) {
    case MatterDocumentsViewModel::Content::loadFailed:
        m_content->setCurrentWidget(m_loadFailed);
        break;
    case MatterDocumentsViewModel::Content::empty:
        m_content->setCurrentWidget(m_empty);
        break;
    case MatterDocumentsViewModel::Content::noMatch:
        m_noMatch->setDescription(m_model->noMatchDescription());
        m_content->setCurrentWidget(m_noMatch);
        break;
    case MatterDocumentsViewModel::Content::list:
        m_content->setCurrentWidget(m_listPage);
        break;
    }
    registerRows();
}

void MatterDocumentsSection::refreshActions()
{
    const bool canOpenFolder = m_model->canOpenWorkingDocuments();
    m_openFolder->setEnabled(canOpenFolder);
    m_empty->setActionShown(canOpenFolder);
    m_mirrorWills->setVisible(m_model->showsMirrorWills());
    m_mirrorWills->setEnabled(m_model->canGenerateMirrorWills());
    m_mirrorWills->setToolTip(m_model->mirrorWillsToolTip());
}

void MatterDocumentsSection::refreshSelection()
{
    const bool on = m_model->selectionMode();
    m_selectionBar->setVisible(on);
    QPalette palette = m_selectionBar->palette();
    palette.setColor(QPalette::Window, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.05));
    m_selectionBar->setPalette(palette);
    m_delegate->setSelectionMode(on);
    m_toggleSelection->setIcon(
        SymbolIcons::icon(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle")));
    m_toggleSelection->setToolTip(on ? QStringLiteral("Exit selection mode")
                                     : QStringLiteral("Select multiple documents"));
    const qsizetype count = m_model->selectedPaths().size();
    m_selectedCount->setText(QString::number(count) + QStringLiteral(" selected"));
    for (QPushButton *button : std::as_const(m_selectionActions))
        button->setEnabled(count > 0);
    m_list->viewport()->update();
}

void MatterDocumentsSection::showPreview()
{
    const std::optional<QString> &path = m_model->previewPath();
    if (!path) {
        if (m_preview)
            m_preview->close();
        return;
    }
    if (m_preview) {
        if (m_preview->path() == *path)
            return;
        m_preview->close();
    }
    m_preview = new DocumentPreviewDialog(*path, m_screen.urlOpener, m_screen.controls, window());
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    DocumentPreviewDialog *dialog = m_preview;
    MatterDocumentsViewModel *model = m_model;
    connect(dialog, &QDialog::finished, model, [model, dialog] {
        // A later preview may already have replaced this one.
        if (model->previewPath() == dialog->path())
            model->closePreview();
    });
    m_screen.sheets.open(m_preview);
}

QMenu *MatterDocumentsSection::makeContextMenu(const MatterDocument &document, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("matter.docs.context_menu"));
    MatterDocumentsViewModel *model = m_model;
    const auto add = [menu, model, document](const QString &text, const QString &symbol,
                                             void (MatterDocumentsViewModel::*action)(const MatterDocument &)) {
        QAction *item = menu->addAction(SymbolIcons::icon(symbol), text);
        connect(item, &QAction::triggered, model, [model, document, action] { (model->*action)(document); });
    };
    add(QStringLiteral("Open"), QStringLiteral("arrow.up.right.square"), &MatterDocumentsViewModel::open);
    add(QStringLiteral("Preview"), QStringLiteral("eye"), &MatterDocumentsViewModel::preview);
    add(QStringLiteral("Show in Files"), QStringLiteral("folder"), &MatterDocumentsViewModel::reveal);
    menu->addSeparator();
    add(QStringLiteral("Email with Attachment"), QStringLiteral("envelope"), &MatterDocumentsViewModel::email);
    menu->addSeparator();
    add(QStringLiteral("Regenerate\u2026"), QStringLiteral("arrow.triangle.2.circlepath"),
        &MatterDocumentsViewModel::regenerate);
    return menu;
}

void MatterDocumentsSection::rowControlClicked(const QModelIndex &index, DocumentRowDelegate::Control control)
{
    if (!index.isValid() || index.row() >= m_listModel->rowCount())
        return;
    const MatterDocument document = m_listModel->documentAt(index.row());
    switch (control) {
    case DocumentRowDelegate::Control::selection:
        m_model->toggleSelection(document);
        break;
    case DocumentRowDelegate::Control::preview:
        m_model->preview(document);
        break;
    case DocumentRowDelegate::Control::email:
        m_model->email(document);
        break;
    case DocumentRowDelegate::Control::reveal:
        m_model->reveal(document);
        break;
    case DocumentRowDelegate::Control::open:
        m_model->open(document);
        break;
    case DocumentRowDelegate::Control::none:
        break;
    }
}

void MatterDocumentsSection::openRow(const QModelIndex &index)
{
    if (index.isValid() && index.row() < m_listModel->rowCount())
        m_model->open(m_listModel->documentAt(index.row()));
}

bool MatterDocumentsSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            m_delegate->setHoveredPath(index.isValid() ? index.data(DocumentListModel::PathRole).toString()
                                                       : QString());
            break;
        }
        case QEvent::Leave:
            m_delegate->setHoveredPath({});
            break;
        case QEvent::MouseButtonDblClick: {
            // A double-click anywhere on a row opens it, in selection mode too; on one of the row's
            // buttons it is that button's.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint point = mouse->position().toPoint();
            const QModelIndex index = m_list->indexAt(point);
            if (mouse->button() == Qt::LeftButton && index.isValid()
                && m_delegate->controlAt(m_list->visualRect(index), point) == DocumentRowDelegate::Control::none)
                openRow(index);
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            openRow(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MatterDocumentsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    registerRows();
}

void MatterDocumentsSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unregisterRows();
}

void MatterDocumentsSection::registerRows()
{
    if (!m_screen.controls.enabled())
        return;
    unregisterRows();
    if (!isVisible() || m_content->currentWidget() != m_listPage)
        return;
    QPointer<MatterDocumentsViewModel> model(m_model);
    for (const MatterDocument &document : m_listModel->documents()) {
        TestControlAccess access;
        const QString name = document.name;
        access.read = [name] { return TestControlReading{.text = name, .checked = {}, .isVisible = true}; };
        m_screen.controls.registerControl(
            QLatin1String(kOpenRowPrefix) + document.name, TestControlKind::button, m_ownerToken, true,
            [model, document] {
                if (model)
                    model->open(document);
            },
            access);
    }
    m_rowsRegistered = true;
}

void MatterDocumentsSection::unregisterRows()
{
    if (!m_rowsRegistered)
        return;
    m_rowsRegistered = false;
    const QList<QString> ids = m_screen.controls.entries().keys();
    for (const QString &id : ids) {
        if (id.startsWith(QLatin1String(kOpenRowPrefix)))
            m_screen.controls.unregister(id, m_ownerToken);
    }
}
