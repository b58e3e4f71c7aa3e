/*
 * Builds the picker dialog once in the constructor and from then on mirrors the model. Typing,
 * keys and clicks call the model; its signals come back to rebuild(), which throws the list away
 * and makes it anew, or to refreshHighlight(), which only retints the rows there are. The two
 * share m_rows, filled by matterRow() and emptied at the start of each rebuild. Each row carries
 * its model row number as a property, and that number is what the highlight is compared with.
 * Choosing and cancelling also end in model calls, so no code here hides the dialog.
 */
#include "ui/design/MatterPickerSheet.h"

#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/MatterPickerModel.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SearchField.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor secondary()
{
    return DesignTokens::color(ColorToken::secondary);
}

// Plain text is forced because queries, client names and matter numbers pass through here; by
// default a QLabel would render anything that looks like markup.
QLabel *tintedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    TextStyles::setForeground(label, color);
    return label;
}

QFont caption(const QWidget *widget)
{
    return DesignTokens::font(TypeToken::caption, widget->font());
}

// A whole-rectangle clickable matter row, tinted with the accent colour while highlighted.
class MatterRow final : public QAbstractButton
{
public:
    explicit MatterRow(QWidget *parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

    // The early return saves repaints: refreshHighlight() calls this on every row, though a move
    // normally changes just two.
    void setHighlighted(bool highlighted)
    {
        if (highlighted == m_highlighted)
            return;
        m_highlighted = highlighted;
        setProperty("highlighted", highlighted);
        update();
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    // The minimum equals the preferred size, so a crowded list scrolls instead of squeezing its
    // rows.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Paints only the tint; the labels are child widgets and draw themselves on top. The shape is
    // inset by one pixel on each side, so a 300 by 40 row gets a 298 by 38 shape.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), DesignTokens::radius(RadiusToken::medium),
                             DesignTokens::radius(RadiusToken::medium));
        if (m_highlighted)
            painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.14));
    }

private:
    bool m_highlighted = false;
};

} // namespace

// `model` must not be null, and the appearance, motion and dialogs are kept as references, so they
// must outlive the sheet. The initialisers rely on the member order in the header: m_searchField
// comes before m_search and m_clear, which are fetched from it, and m_list before its layout.
MatterPickerSheet::MatterPickerSheet(MatterPickerModel *model, const MatterTypeAppearance &appearance,
                                     TestControlRegistry *registry, const MotionPreference &motion,
                                     DialogService &dialogs, QWidget *parent)
    : QDialog(parent), m_model(model), m_appearance(appearance), m_motion(motion), m_dialogs(dialogs),
      m_searchField(new SearchField(QStringLiteral("Search matters…"), QStringLiteral("Search matters"), this)),
      m_search(m_searchField->lineEdit()), m_clear(m_searchField->clearButton()), m_list(new QWidget(this)),
      m_listLayout(new QVBoxLayout(m_list)), m_chooseFolder(new QPushButton(QStringLiteral("Choose folder…"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_open(new QPushButton(QStringLiteral("Open"), this))
{
    model->setParent(this);
    setWindowTitle(model->title());
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::picker));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(tintedLabel(model->title(), DesignTokens::font(TypeToken::title3, font(), QFont::DemiBold),
                                  DesignTokens::color(ColorToken::primary), this));
    auto *prompt = tintedLabel(model->prompt(), caption(this), secondary(), this);
    prompt->setWordWrap(true);
    header->addWidget(prompt);

    // Lets eventFilter() see key presses before the line edit does, so the arrows can move the
    // highlight while the focus stays in the field.
    m_search->installEventFilter(this);
    header->addWidget(m_searchField);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    areaLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    areaLayout->addWidget(m_list);
    // Takes up the spare height, so a short list stays at the top.
    areaLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    // The area must follow both the viewport's width and the changing height of the list after
    // each rebuild.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the rows
    scroll->setWidget(area);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    footer->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_chooseFolder->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("folder"), 12, DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
    m_chooseFolder->setFont(DesignTokens::font(TypeToken::body, font()));
    m_chooseFolder->setToolTip(QStringLiteral("Open a matter folder from disk"));
    // Push buttons in a dialog are auto-default and would take over Return when focused. With this
    // off here and on Cancel, Return stays with Open.
    m_chooseFolder->setAutoDefault(false);
    padBorderedButton(m_chooseFolder);
    padBorderedButton(m_cancel);
    padBorderedButton(m_open);
    footer->addWidget(m_chooseFolder);
    footer->addStretch();
    m_cancel->setAutoDefault(false);
    footer->addWidget(m_cancel);
    m_open->setDefault(true);
    footer->addWidget(m_open);
    column->addLayout(footer);

    TestRegisteredModifier::attach(
        m_search, QStringLiteral("matter_picker.search"), TestControlKind::textField,
        [this] { m_search->setFocus(Qt::OtherFocusReason); }, registry);
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("matter_picker.cancel"), TestControlKind::button, [model] { model->cancel(); },
        registry);
    // The action calls the model directly, so the enabled state of the button plays no part in it.
    TestRegisteredModifier::attach(
        m_open, QStringLiteral("matter_picker.open"), TestControlKind::button, [model] { model->selectHighlighted(); },
        registry);

    // textEdited fires for the user's edits only. With textChanged, the setText() in rebuild()
    // would be sent back to the model as a new query.
    connect(m_search, &QLineEdit::textEdited, model, &MatterPickerModel::setSearchQuery);
    // Only the model is cleared here; the field's text follows in rebuild() when
    // searchQueryChanged arrives.
    connect(m_clear, &QToolButton::clicked, model, [model] { model->setSearchQuery(QString()); });
    m_searchField->registerClearButton(QStringLiteral("matter_picker.search.clear"), registry);
    connect(m_chooseFolder, &QPushButton::clicked, this, &MatterPickerSheet::chooseFolderFromDisk);
    connect(m_cancel, &QPushButton::clicked, model, &MatterPickerModel::cancel);
    connect(m_open, &QPushButton::clicked, model, &MatterPickerModel::selectHighlighted);
    // One change in the model may emit several of these signals, so rebuild() has to bear being
    // run repeatedly. Any other kind of row change the model starts to report needs its own
    // connection here.
    connect(model, &MatterPickerModel::searchQueryChanged, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::modelReset, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::dataChanged, this, &MatterPickerSheet::rebuild);
    connect(model, &MatterPickerModel::highlightedIndexChanged, this, &MatterPickerSheet::refreshHighlight);
    // Needed besides rebuild(): a finished search may return the same rows as before, which
    // changes canOpen but no row.
    connect(model, &MatterPickerModel::canOpenChanged, m_open, &QPushButton::setEnabled);
    connect(&appearance, &MatterTypeAppearance::stylesChanged, this, &MatterPickerSheet::rebuild);
    // The model may already hold rows, and no signal will announce those.
    rebuild();
}

MatterPickerSheet::~MatterPickerSheet() = default;

QList<QAbstractButton *> MatterPickerSheet::rows() const
{
    return m_rows;
}

// Picks labels by object name, which leaves out the labels inside matter rows. The search is
// recursive, so it also reaches the texts nested in the empty state.
QStringList MatterPickerSheet::visibleTexts() const
{
    QStringList texts;
    for (QLabel *label : m_list->findChildren<QLabel *>(QStringLiteral("sectionText")))
        texts.append(label->text());
    return texts;
}

// Makes the whole list from the model's present state, with no attempt to reuse widgets. The steps
// run in order: sync the field, drop the old rows, add the new ones, then restore the button,
// highlight and Tab order.
void MatterPickerSheet::rebuild()
{
    // setText() moves the cursor to the end, so it must not run while the user is typing in the
    // middle of a query. In that case the texts already agree.
    if (m_search->text() != m_model->searchQuery())
        m_search->setText(m_model->searchQuery());
    m_clear->setVisible(!m_model->searchQuery().isEmpty());

    // Emptied before the widgets are deleted, so the list holds no dangling pointers.
    m_rows.clear();
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto heading = [this](const QString &word) {
        QFont font = DesignTokens::font(TypeToken::caption, this->font(), QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        auto *label = tintedLabel(word, font, secondary(), m_list);
        label->setObjectName(QStringLiteral("sectionText"));
        label->setContentsMargins(
            DesignTokens::margins(SpaceToken::space0, SpaceToken::space0, SpaceToken::space0, SpaceToken::space025));
        m_listLayout->addWidget(label);
    };

    using Section = MatterPickerModel::Section;
    // Gives model row numbers, not positions within the section. With two pinned rows followed by
    // one recent, pinned yields 0 and 1 and recent yields 2, so one highlight index spans both
    // groups.
    const auto rowsOf = [this](Section section) {
        QList<int> rows;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->index(row).data(MatterPickerModel::SectionRole).value<Section>() == section)
                rows.append(row);
        }
        return rows;
    };
    const auto addRows = [this](const QList<int> &rows) {
        for (int row : rows)
            m_listLayout->addWidget(matterRow(m_model->index(row)));
    };

    if (!m_model->searchQuery().isEmpty()) {
        heading(QStringLiteral("RESULTS"));
        // Counts all the model's rows, whatever their section, while the list below takes only
        // those marked as results.
        if (m_model->rowCount() == 0) {
            auto *line =
                tintedLabel(QStringLiteral("No matters match “") + m_model->searchQuery() + QStringLiteral("”."),
                            caption(this), secondary(), m_list);
            line->setObjectName(QStringLiteral("sectionText"));
            line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space100));
            m_listLayout->addWidget(line);
        }
        addRows(rowsOf(Section::results));
    } else {
        const QList<int> pinned = rowsOf(Section::pinned);
        const QList<int> recent = rowsOf(Section::recent);
        if (!pinned.isEmpty()) {
            heading(QStringLiteral("PINNED"));
            addRows(pinned);
            // The divider is wrapped in a widget for its padding, and as a single layout item it
            // is removed by the loop above like any row.
            auto *gap = new QWidget(m_list);
            auto *gapLayout = new QVBoxLayout(gap);
            gapLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
            gapLayout->addWidget(horizontalDivider(gap));
            m_listLayout->addWidget(gap);
        }
        if (!recent.isEmpty()) {
            heading(QStringLiteral("RECENT"));
            addRows(recent);
        }
        if (pinned.isEmpty() && recent.isEmpty()) {
            // Shown only for an empty query with neither pinned nor recent rows. Symbol and texts
            // share one parent, so deleting that parent clears them all.
            auto *empty = new QWidget(m_list);
            auto *emptyLayout = new QVBoxLayout(empty);
            emptyLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space250));
            emptyLayout->setSpacing(DesignTokens::spacing(SpaceToken::space075));
            auto *symbol = new QLabel(empty);
            symbol->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("folder.badge.questionmark"), 32, secondary(),
                                                        devicePixelRatioF()));
            symbol->setAlignment(Qt::AlignCenter);
            emptyLayout->addWidget(symbol);
            auto *title = tintedLabel(QStringLiteral("No recent matters"),
                                      DesignTokens::font(TypeToken::title3, font(), QFont::DemiBold),
                                      DesignTokens::color(ColorToken::primary), empty);
            title->setObjectName(QStringLiteral("sectionText"));
            title->setAlignment(Qt::AlignCenter);
            emptyLayout->addWidget(title);
            auto *description = tintedLabel(QStringLiteral("Start typing above to search, or choose a folder below."),
                                            font(), secondary(), empty);
            description->setObjectName(QStringLiteral("sectionText"));
            description->setAlignment(Qt::AlignCenter);
            description->setWordWrap(true);
            emptyLayout->addWidget(description);
            m_listLayout->addWidget(empty);
        }
    }
    // New rows of a sheet already on screen are shown at once, not on the next turn of the loop.
    for (QWidget *child : m_list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    // Set here as well because canOpenChanged reports changes only, not the state the model had
    // when the sheet was made.
    m_open->setEnabled(m_model->canOpen());
    // New rows start without a tint, so the highlight has to be applied again after every rebuild.
    refreshHighlight();
    // Rows made now join the sheet's Tab order at its end: they are read under the search, before
    // the footer's buttons.
    FocusOrder::chain({m_searchField, m_list, m_chooseFolder, m_cancel, m_open});
}

// Makes one row, parented to m_list, and appends it to m_rows; the caller adds it to the layout.
// All values are read at once, since a plain model index must not be kept across model changes.
QAbstractButton *MatterPickerSheet::matterRow(const QModelIndex &index)
{
    const QString type = index.data(MatterPickerModel::MatterTypeRole).toString();
    const QString number = index.data(MatterPickerModel::MatterNumberRole).toString();
    const QString client = index.data(MatterPickerModel::ClientRole).toString();
    const QString folder = index.data(MatterPickerModel::FolderRole).toString();
    auto *row = new MatterRow(m_list);
    row->setObjectName(QStringLiteral("matter_picker.row"));
    row->setAccessibleName(number);
    row->setProperty("position", index.row());
    auto *face = new QHBoxLayout(row);
    face->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
    face->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *icon = new QLabel(row);
    icon->setFixedWidth(DesignTokens::size(SizeToken::pickerRowSymbol));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SymbolIcons::tintedPixmap(
        m_appearance.symbolName(type), 13, DesignTokens::withOpacity(m_appearance.color(type, ColorScheme::light), 0.8),
        devicePixelRatioF()));
    face->addWidget(icon);
    QFont mono = caption(this);
    // The hint guides Qt to a fixed-width font where no family of the name below exists.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    auto *numberLabel = tintedLabel(number, mono, DesignTokens::color(ColorToken::accentText), row);
    numberLabel->setObjectName(QStringLiteral("number"));
    face->addWidget(numberLabel);
    // Without a client no label is added at all, so no double spacing is left between number and
    // type.
    if (!client.isEmpty()) {
        auto *clientLabel = tintedLabel(client, DesignTokens::font(TypeToken::callout, font(), QFont::Medium),
                                        DesignTokens::color(ColorToken::primary), row);
        clientLabel->setObjectName(QStringLiteral("client"));
        face->addWidget(clientLabel);
    }
    auto *typeLabel =
        tintedLabel(index.data(MatterPickerModel::TypeLabelRole).toString(), caption(this), secondary(), row);
    typeLabel->setObjectName(QStringLiteral("type"));
    face->addWidget(typeLabel);
    face->addStretch();
    // Mouse events over a label go to the row, which makes the whole rectangle one button. This
    // must come after the last label is added.
    for (QLabel *part : row->findChildren<QLabel *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    HoverEffectModifier::attach(row, 1.005, 8, m_motion);
    // The folder is captured by value, so a click opens the folder this row shows even if the
    // model's rows have moved since.
    connect(row, &QAbstractButton::clicked, m_model, [model = m_model, folder] { model->select(folder); });
    m_rows.append(row);
    return row;
}

void MatterPickerSheet::refreshHighlight()
{
    // as_const keeps the loop from detaching the shared list. The cast holds because matterRow()
    // alone appends to m_rows, and it appends only MatterRow objects.
    for (QAbstractButton *row : std::as_const(m_rows))
        static_cast<MatterRow *>(row)->setHighlighted(row->property("position").toInt() == m_model->highlightedIndex());
}

// The answer comes through a callback and then takes the same path as a row click. An empty answer
// does nothing, and the QPointer covers a model deleted before the answer arrives.
void MatterPickerSheet::chooseFolderFromDisk()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.message = m_model->prompt();
    request.prompt = QStringLiteral("Open");
    m_dialogs.choosePath(request, this,
                         [model = QPointer<MatterPickerModel>(m_model)](const std::optional<QString> &folder) {
                             if (model && folder)
                                 model->select(*folder);
                         });
}

// Returning true stops the key before the line edit and the dialog see it; all other keys go on to
// normal editing.
bool MatterPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            // Left to the dialog, Escape would end in reject() and cancel at once, without the
            // model's chance to clear the query first.
            case Qt::Key_Escape:
                m_model->handleEscape();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Handled here so that the default button does not choose a second time.
                m_model->selectHighlighted();
                return true;
            case Qt::Key_Down:
                m_model->moveHighlight(+1);
                return true;
            case Qt::Key_Up:
                m_model->moveHighlight(-1);
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The model is refreshed on every show event, which may rebuild the list. Focus is set last, so
// typing goes to the search field.
void MatterPickerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->sheetShown();
    m_search->setFocus();
}

// The base method is not called, so the dialog stays visible. QDialog sends close requests through
// here too, so close() on a visible sheet only cancels; ending it takes hide() or done().
void MatterPickerSheet::reject()
{
    // Escape outside the search field is the Cancel button's shortcut; the presenter closes.
    m_model->cancel();
}
