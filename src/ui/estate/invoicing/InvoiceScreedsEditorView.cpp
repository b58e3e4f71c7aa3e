/*
 * Shows the editor for the firm-wide invoice wording as a stack of four pages, chosen from the
 * model's state. The model holds the data and does the work; this view asks it to load whenever it
 * is shown and passes on selecting, adding, saving, discarding and deleting. Change signals lead
 * back to four refresh methods, for the page with its notes and buttons, the list of entries, the
 * selected entry's editor and the read-only firm details. Deleting, discarding and overwriting are
 * each confirmed in a dialog first.
 */
#include "ui/estate/invoicing/InvoiceScreedsEditorView.h"

#include "estate/EditableScreed.h"
#include "estate/InvoiceScreedEditorViewModel.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/FlowLine.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/estate/invoicing/ScreedEntryEditor.h"
#include "ui/screen/ScreenContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

namespace {

// The client-rights notice is previewed up to this many lines; refreshFirm leaves out the rest
// without marking the cut.
constexpr int kNoticeLines = 4;

// A symbol beside a wrapped text on a tinted rounded panel; the text label is returned.
QLabel *tintedNote(const QString &symbol, ColorToken symbolColor, ColorToken tint, double opacity, ColorToken textColor,
                   QWidget *&panelOut, QWidget *parent)
{
    // The panel is the label's direct parent, and refresh depends on that: it hides a whole note
    // through the label's parentWidget. The separate panelOut is for placing the note in a layout.
    auto *panel = new RoundedPanel({tint, opacity, ColorToken::primary, 0, RadiusToken::small}, parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *icon = new QLabel(panel);
    // Drawn at the height of the panel's font, so the symbol matches a line of text, and for the
    // panel's pixel ratio, so it stays sharp on dense screens.
    icon->setPixmap(SymbolIcons::tintedPixmap(symbol, QFontMetrics(panel->font()).height(),
                                              DesignTokens::color(symbolColor), panel->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(panel);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(DesignTokens::font(TypeToken::callout, text->font()));
    TextStyles::followForeground(text, textColor);
    row->addWidget(text, 1);
    panelOut = panel;
    return text;
}

// The desktop's empty state: a large symbol, a title and what to do.
QWidget *emptyState(const QString &symbol, const QString &title, const QString &description, QLabel **titleOut,
                    QLabel **descriptionOut, QWidget *parent)
{
    // Equal stretches above and below keep the group in the vertical middle. Either out pointer
    // may be null when the caller has no need to reach that label later.
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addStretch();
    auto *icon = new QLabel(page);
    icon->setPixmap(SymbolIcons::tintedPixmap(symbol, int(DesignTokens::typeScale(TypeToken::display)),
                                              DesignTokens::color(ColorToken::secondary), page->devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *heading = new QLabel(title, page);
    heading->setFont(DesignTokens::font(TypeToken::title3, heading->font(), QFont::DemiBold));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto *text = new QLabel(description, page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    TextStyles::followForeground(text, ColorToken::secondary);
    column->addWidget(text);
    column->addStretch();
    if (titleOut)
        *titleOut = heading;
    if (descriptionOut)
        *descriptionOut = text;
    return page;
}

// Adds a heading with an empty value label below it and returns the value for refreshFirm to fill.
// Both labels belong to the given parent; the column takes over only the layout.
QLabel *labelled(QVBoxLayout *column, const QString &title, QWidget *parent)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *heading = new QLabel(title, parent);
    heading->setFont(DesignTokens::font(TypeToken::callout, heading->font(), QFont::DemiBold));
    row->addWidget(heading);
    auto *value = new QLabel(parent);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFont(DesignTokens::font(TypeToken::callout, value->font()));
    TextStyles::followForeground(value, ColorToken::secondary);
    row->addWidget(value);
    column->addLayout(row);
    return value;
}

// A column of a fixed width that asks for the height its wrapped texts take at that width (a layout asks for
// the height they take at a width of their own).
class FixedWidthColumn final : public QWidget
{
public:
    // Fixing the width sets the minimum as well as the maximum, which is why sizeHint can read the
    // width back from minimumWidth.
    FixedWidthColumn(int width, QWidget *parent) : QWidget(parent) { setFixedWidth(width); }

    // The height comes from the widget's layout, which can answer only while it holds something
    // whose height depends on its width, such as a wrapping label. Without one, heightForWidth
    // gives -1.
    QSize sizeHint() const override { return {minimumWidth(), heightForWidth(minimumWidth())}; }
};

// The list of entries beside the selected entry's editor with a rule between them, as wide as both side
// by side; where the page is narrower the list goes above the editor and the rule between them lies flat.
class ListBesideEntry final : public FlowLine
{
public:
    // The gap leaves one space200 on either side of the rule. If that spacing were 16, the gap
    // would be 2 * 16 + 1 = 33 pixels.
    explicit ListBesideEntry(QWidget *parent)
        : FlowLine(2 * DesignTokens::spacing(SpaceToken::space200) + kRuleWidth, parent)
    { }

    // Calls `arranged` with whether the editor is beside the list (or under it) each time that changes.
    void onArranged(std::function<void(bool)> arranged) { m_arranged = std::move(arranged); }

protected:
    bool event(QEvent *event) override
    {
        // The layout has placed the two by the time the widget hears of its new size or of a new layout:
        // the editor may go beside the list or under it without the width changing, when its own width
        // asked changes.
        const bool handled = FlowLine::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            arranged();
        return handled;
    }

    void paintEvent(QPaintEvent *) override
    {
        // Until both parts are laid out there is no gap to draw in, so nothing is painted.
        const std::optional<std::pair<QRect, QRect>> areas = placed();
        if (!areas)
            return;
        const auto &[list, entry] = *areas;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), kRuleWidth));
        if (m_beside) {
            // The right edge of a QRect is its last pixel inside, hence the + 1. A list ending at
            // 199 and an editor starting at 233 give (199 + 233 + 1) / 2 = 216, which leaves 16
            // free pixels on each side of the rule.
            const int x = (list.right() + entry.left() + 1) / 2;
            painter.drawLine(x, 0, x, height() - 1);
        } else {
            const int y = (list.bottom() + entry.top() + 1) / 2;
            painter.drawLine(0, y, width() - 1, y);
        }
    }

private:
    static constexpr int kRuleWidth = 1;

    // Where the list and the editor are; none before both are laid out.
    std::optional<std::pair<QRect, QRect>> placed() const
    {
        // The positions depend on makeEditorPage adding the list first and the editor pane second.
        // An item that is absent or hidden counts as not placed.
        const QLayoutItem *list = flow()->itemAt(0);
        const QLayoutItem *entry = flow()->itemAt(1);
        if (!list || !entry || list->isEmpty() || entry->isEmpty())
            return std::nullopt;
        return std::pair(list->widget()->geometry(), entry->widget()->geometry());
    }

    // Repaints after each layout, as the rule can move while the arrangement stays the same, but
    // reports only a real change of arrangement, so the listener is not called for plain resizing.
    void arranged()
    {
        update();
        const std::optional<std::pair<QRect, QRect>> areas = placed();
        // Equal tops mean side by side: 0 and 0 are beside each other, while 0 and 300 are one
        // above the other. Before both are placed, side by side is assumed.
        const bool beside = !areas || areas->first.top() == areas->second.top();
        if (beside == m_beside)
            return;
        m_beside = beside;
        if (m_arranged)
            m_arranged(beside);
    }

    // Starts as true to agree with the placeholder's first wording, "on the left", so a first
    // layout side by side needs no call.
    bool m_beside = true;
    std::function<void(bool)> m_arranged;
};

} // namespace

// All pages are built before any signal is connected or any refresh runs, because refresh writes
// to the notes and buttons of the editor page even while another page is showing.
InvoiceScreedsEditorView::InvoiceScreedsEditorView(InvoiceScreedEditorViewModel &model, FolderRevealer &folders,
                                                   const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_folders(folders), m_screen(screen)
{
    setObjectName(QStringLiteral("invoice_screeds.editor"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_missingPage = emptyState(QStringLiteral("folder.badge.questionmark"), QStringLiteral("Templates folder not set"),
                               QStringLiteral("Set the templates folder in Settings → Paths first — invoice wording is "
                                              "stored beside your precedents."),
                               nullptr, nullptr, m_pages);
    m_pages->addWidget(m_missingPage);
    auto *failed = new QWidget(m_pages);
    auto *failedColumn = new QVBoxLayout(failed);
    QWidget *failedPanel = nullptr;
    m_failedText = tintedNote(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::systemOrange,
                              ColorToken::systemOrange, 0.10, ColorToken::systemOrange, failedPanel, failed);
    failedColumn->addWidget(failedPanel);
    failedColumn->addStretch();
    m_failedPage = failed;
    m_pages->addWidget(m_failedPage);
    m_editorPage = makeEditorPage();
    m_pages->addWidget(m_editorPage);
    m_loadingPage =
        new LoadingStateView(QStringLiteral("Loading invoice wording…"), std::nullopt, screen.motion, m_pages);
    m_pages->addWidget(m_loadingPage);

    InvoiceScreedEditorViewModel *watched = &m_model;
    // These signals share one signature and one slot. Each run reads the whole state again, so the
    // order in which they arrive does not matter. A new model property that affects the page, the
    // notes or the buttons needs its signal in this list.
    for (const auto changed :
         {&InvoiceScreedEditorViewModel::templatesRootMissingChanged, &InvoiceScreedEditorViewModel::loadedChanged,
          &InvoiceScreedEditorViewModel::errorMessageChanged, &InvoiceScreedEditorViewModel::noticeChanged,
          &InvoiceScreedEditorViewModel::busyChanged, &InvoiceScreedEditorViewModel::hasChangesChanged,
          &InvoiceScreedEditorViewModel::canSaveChanged})
        connect(watched, changed, this, &InvoiceScreedsEditorView::refresh);
    // Qt calls slots in the order they were connected, so the rows are rebuilt before the detail
    // pane. If refreshDetail then makes a new editor, it chains the tab order again with the new
    // rows already in place.
    connect(watched, &InvoiceScreedEditorViewModel::entriesChanged, this, &InvoiceScreedsEditorView::refreshRows);
    connect(watched, &InvoiceScreedEditorViewModel::entriesChanged, this, &InvoiceScreedsEditorView::refreshDetail);
    connect(watched, &InvoiceScreedEditorViewModel::selectedIdChanged, this, &InvoiceScreedsEditorView::refreshRows);
    connect(watched, &InvoiceScreedEditorViewModel::selectedIdChanged, this, &InvoiceScreedsEditorView::refreshDetail);
    connect(watched, &InvoiceScreedEditorViewModel::loadedChanged, this, &InvoiceScreedsEditorView::refreshFirm);
    connect(watched, &InvoiceScreedEditorViewModel::entriesChanged, this, &InvoiceScreedsEditorView::refreshFirm);
    connect(watched, &InvoiceScreedEditorViewModel::overwriteConfirmationPendingChanged, this,
            &InvoiceScreedsEditorView::askOverwrite);
    refreshRows();
    refreshDetail();
    refreshFirm();
    refresh();
}

InvoiceScreedsEditorView::~InvoiceScreedsEditorView() = default;

// Null while no existing entry is selected. The editor is replaced when another entry is selected,
// so the pointer should be fetched afresh and not kept.
ScreedEntryEditor *InvoiceScreedsEditorView::entryEditor() const
{
    return m_entry;
}

// Sets, directly or through the helpers it calls, the labels, layouts and buttons that the refresh
// methods write to, so it has to run before the first of them.
QWidget *InvoiceScreedsEditorView::makeEditorPage()
{
    auto *page = new QWidget(m_pages);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    QWidget *infoPanel = nullptr;
    // This text stays the same, so it is set on the returned label at once and the label is not
    // kept.
    tintedNote(QStringLiteral("building.2"), ColorToken::secondary, ColorToken::accent, 0.08, ColorToken::secondary,
               infoPanel, page)
        ->setText(QStringLiteral("These screeds seed every new bill for every matter. Changes apply firm-wide after "
                                 "you save."));
    column->addWidget(infoPanel);
    QWidget *noticePanel = nullptr;
    // Starts empty; refresh fills it and hides the whole panel while the model has no notice.
    m_notice = tintedNote(QStringLiteral("info.circle.fill"), ColorToken::secondary, ColorToken::systemYellow, 0.12,
                          ColorToken::secondary, noticePanel, page);
    noticePanel->setObjectName(QStringLiteral("invoice_screeds.notice"));
    column->addWidget(noticePanel);

    auto *panes = new ListBesideEntry(page);
    // The list has to go in first: ListBesideEntry takes item 0 for the list and item 1 for the
    // editor pane.
    panes->flow()->addWidget(makeListColumn(panes));
    auto *detail = new QWidget(panes);
    m_detailLayout = new QVBoxLayout(detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    QLabel *placeholderTitle = nullptr;
    QLabel *placeholderText = nullptr;
    QWidget *placeholder = emptyState(QStringLiteral("text.quote"), QStringLiteral("No matter type selected"),
                                      QStringLiteral("Select an entry on the left, or add one."), &placeholderTitle,
                                      &placeholderText, detail);
    // Keeping the title is enough to reach the rest: its parent is the placeholder, and the parent
    // of that is the detail pane. refreshDetail walks up this way, so wrapping the title in
    // another widget would break it.
    m_placeholder = placeholderTitle;
    m_detailLayout->addWidget(placeholder);
    // The stretch takes up the spare height below, and the entry's editor is later inserted at
    // position 0, above both the placeholder and this stretch.
    m_detailLayout->addStretch();
    panes->flow()->addWidget(detail);
    panes->flow()->setAlignment(detail, Qt::AlignJustify);
    // Where the entries are is said as they are laid out. (The title is the wider, so the words asked for
    // do not move the editor.)
    panes->onArranged([placeholderText](bool beside) {
        placeholderText->setText(beside ? QStringLiteral("Select an entry on the left, or add one.")
                                        : QStringLiteral("Select an entry above, or add one."));
    });
    column->addWidget(panes);

    column->addWidget(makeFirmBlock(page));
    column->addWidget(makeUnsavedBar(page));
    QWidget *errorPanel = nullptr;
    m_error = tintedNote(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::systemOrange,
                         ColorToken::systemOrange, 0.10, ColorToken::systemOrange, errorPanel, page);
    errorPanel->setObjectName(QStringLiteral("invoice_screeds.error"));
    column->addWidget(errorPanel);
    column->addStretch();
    return page;
}

// The width is fixed by a design token, so the list keeps its size and the entry's editor gets
// what is left of the line. The note under the button also gives the column a height that depends
// on its width, which FixedWidthColumn needs.
QWidget *InvoiceScreedsEditorView::makeListColumn(QWidget *parent)
{
    auto *list = new FixedWidthColumn(DesignTokens::size(SizeToken::screedList), parent);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *heading = new QLabel(QStringLiteral("Matter types"), list);
    heading->setFont(DesignTokens::font(TypeToken::headline, heading->font(), QFont::DemiBold));
    column->addWidget(heading);
    // Made without a parent, as addLayout below adopts it. From then on its parentWidget is the
    // list column, which refreshRows uses as the parent of new rows.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    column->addLayout(m_rowsLayout);
    QPushButton *add = plainSymbolButton(QStringLiteral("Add matter type"), QStringLiteral("plus.circle"),
                                         ColorToken::accentText, list);
    m_addEntry = add;
    // The test action clicks the real button, so it takes the same path as a user's click and has
    // no effect while the button is disabled.
    TestRegisteredModifier::attach(
        add, QStringLiteral("invoice_screeds.add"), TestControlKind::button, [add] { add->click(); },
        &m_screen.controls);
    add->setAccessibleName(QStringLiteral("Add matter type"));
    connect(add, &QPushButton::clicked, &m_model, &InvoiceScreedEditorViewModel::addScreed);
    column->addWidget(add, 0, Qt::AlignLeft);
    auto *note = new QLabel(QStringLiteral("Order matters — the first matching entry is used. Put specific types above "
                                           "general ones (reorder with the arrows). Firm details and the client-rights "
                                           "notice are shown below and edited in the wording file itself."),
                            list);
    note->setWordWrap(true);
    note->setFont(DesignTokens::font(TypeToken::caption, note->font()));
    TextStyles::followForeground(note, ColorToken::secondary);
    column->addWidget(note);
    return list;
}

// The block starts folded. Its labels are created empty here, and refreshFirm both fills them and
// hides the whole block until the wording is loaded.
QWidget *InvoiceScreedsEditorView::makeFirmBlock(QWidget *parent)
{
    m_firmBlock = new QWidget(parent);
    m_firmBlock->setObjectName(QStringLiteral("invoice_screeds.firm"));
    auto *column = new QVBoxLayout(m_firmBlock);
    column->setContentsMargins(0, 0, 0, 0);
    m_firmToggle = new QToolButton(m_firmBlock);
    m_firmToggle->setCheckable(true);
    m_firmToggle->setChecked(false);
    m_firmToggle->setAutoRaise(true);
    m_firmToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_firmToggle->setArrowType(Qt::RightArrow);
    m_firmToggle->setText(QStringLiteral("Firm details on every bill (read-only)"));
    m_firmToggle->setFont(DesignTokens::font(TypeToken::callout, m_firmToggle->font()));
    TestRegisteredModifier::attach(
        m_firmToggle, QStringLiteral("invoice_screeds.firm_details"), TestControlKind::button,
        [toggle = m_firmToggle] { toggle->click(); }, &m_screen.controls);
    m_firmToggle->setAccessibleName(QStringLiteral("Firm details on every bill"));
    column->addWidget(m_firmToggle, 0, Qt::AlignLeft);

    m_firmContent = new QWidget(m_firmBlock);
    auto *content = new QVBoxLayout(m_firmContent);
    content->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0, 0);
    content->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_firmHeader = labelled(content, QStringLiteral("Header block"), m_firmContent);
    m_firmAccounts = labelled(content, QStringLiteral("Accounts"), m_firmContent);
    m_firmAccounts->setObjectName(QStringLiteral("invoice_screeds.firm.accounts"));
    m_firmDue = labelled(content, QStringLiteral("Payment due"), m_firmContent);
    m_firmNotice = labelled(content, QStringLiteral("Client-rights notice"), m_firmContent);
    auto *reveal = new QPushButton(QStringLiteral("Show Wording File in Files"), m_firmContent);
    reveal->setToolTip(QStringLiteral("The firm block, accounts and notice are edited in the file itself "
                                      "(_Invoicing/invoice_screeds.json)"));
    TestRegisteredModifier::attach(
        reveal, QStringLiteral("invoice_screeds.reveal"), TestControlKind::button, [reveal] { reveal->click(); },
        &m_screen.controls);
    reveal->setAccessibleName(QStringLiteral("Show Wording File in Files"));
    connect(reveal, &QPushButton::clicked, this, [this] { m_model.revealWordingFile(m_folders); });
    content->addWidget(reveal, 0, Qt::AlignLeft);
    // Set by hand, like the arrow above, because a toggle that starts unchecked sends no signal to
    // bring the two into line.
    m_firmContent->setVisible(false);
    column->addWidget(m_firmContent);
    // The signal toggled covers a change by click, by test action or by code, so the arrow and the
    // content cannot drift apart.
    connect(m_firmToggle, &QToolButton::toggled, this, [this](bool open) {
        m_firmToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_firmContent->setVisible(open);
    });
    return m_firmBlock;
}

// Save stays in place and is only enabled or disabled, while the mark and Discard come and go with
// unsaved changes. The two sit in one bar so that chainTabOrder can treat them as a single stop
// after the firm block.
QWidget *InvoiceScreedsEditorView::makeUnsavedBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    m_saveBar = bar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_save = new QPushButton(SymbolIcons::icon(QStringLiteral("checkmark.circle")), QStringLiteral("Save"), bar);
    m_save->setDefault(true);
    // False asks for an ordinary save. The forced save, with true, is asked for only from
    // askOverwrite, after the user has agreed.
    TestRegisteredModifier::attach(
        m_save, QStringLiteral("invoice_screeds.save"), TestControlKind::button, [this] { m_model.save(false); },
        &m_screen.controls);
    m_save->setAccessibleName(QStringLiteral("Save"));
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.save(false); });
    row->addWidget(m_save);
    m_unsaved = new QWidget(bar);
    m_unsaved->setObjectName(QStringLiteral("invoice_screeds.unsaved"));
    auto *mark = new QHBoxLayout(m_unsaved);
    mark->setContentsMargins(0, 0, 0, 0);
    mark->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *dot = new QLabel(m_unsaved);
    // Half the height of a caption line, rounded down, makes a small dot: a line of 15 pixels
    // gives 7.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height() / 2;
    dot->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("circle.fill"), extent,
                                             DesignTokens::color(ColorToken::systemOrange), devicePixelRatioF()));
    mark->addWidget(dot);
    auto *words = new QLabel(QStringLiteral("Unsaved changes"), m_unsaved);
    words->setFont(DesignTokens::font(TypeToken::caption, words->font()));
    TextStyles::followForeground(words, ColorToken::systemOrange);
    mark->addWidget(words);
    row->addWidget(m_unsaved);
    m_discard = new QPushButton(QStringLiteral("Discard"), bar);
    m_discard->setFlat(true);
    // With auto-default off, focusing Discard inside a dialog does not make it the default button,
    // so Return there still means Save.
    m_discard->setAutoDefault(false);
    TestRegisteredModifier::attach(
        m_discard, QStringLiteral("invoice_screeds.discard"), TestControlKind::button, [this] { confirmDiscard(); },
        &m_screen.controls);
    m_discard->setAccessibleName(QStringLiteral("Discard"));
    connect(m_discard, &QPushButton::clicked, this, &InvoiceScreedsEditorView::confirmDiscard);
    row->addWidget(m_discard);
    row->addStretch();
    return bar;
}

// The order of the checks matters. A missing folder comes before everything else. An error counts
// as a failed load only while nothing is loaded; once the wording is loaded, the same error leaves
// the editor page up and appears in its note, so a later failure does not take the user's edits
// off the screen. Neither loaded nor in error means still loading.
InvoiceScreedsEditorView::State InvoiceScreedsEditorView::state() const
{
    if (m_model.templatesRootMissing())
        return State::templatesRootMissing;
    if (!m_model.errorMessage().isEmpty() && !m_model.isLoaded())
        return State::failed;
    if (m_model.isLoaded())
        return State::editing;
    return State::loading;
}

// A widget is shown again after a page change or when its window is restored, so load is called
// repeatedly and not just once in the view's life.
void InvoiceScreedsEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.load();
}

// The notes and buttons below the switch are brought up to date whichever page is chosen, so the
// editor page is already right when it comes to the front.
void InvoiceScreedsEditorView::refresh()
{
    switch (state()) {
    case State::templatesRootMissing:
        m_pages->setCurrentWidget(m_missingPage);
        break;
    case State::failed:
        m_failedText->setText(m_model.errorMessage());
        m_pages->setCurrentWidget(m_failedPage);
        break;
    case State::editing:
        m_pages->setCurrentWidget(m_editorPage);
        break;
    case State::loading:
        m_pages->setCurrentWidget(m_loadingPage);
        break;
    }
    m_notice->setText(m_model.notice());
    // The label's parent is its tinted panel; hiding that also removes the symbol and the
    // background, where hiding the label alone would leave an empty coloured box.
    m_notice->parentWidget()->setVisible(!m_model.notice().isEmpty());
    m_error->setText(m_model.errorMessage());
    m_error->parentWidget()->setVisible(!m_model.errorMessage().isEmpty());
    m_save->setEnabled(m_model.canSave());
    // Only the visible text changes while the model is busy; the accessible name set in
    // makeUnsavedBar stays "Save".
    m_save->setText(m_model.busy() ? QStringLiteral("Saving") : QStringLiteral("Save"));
    m_unsaved->setVisible(m_model.hasChanges());
    m_discard->setVisible(m_model.hasChanges());
}

// Makes all the rows anew, because selection, names and warning marks all shape a row, and then
// restores the tab order for the new buttons.
void InvoiceScreedsEditorView::refreshRows()
{
    // A click on a row changes the selection, and that change can lead back here while the row is
    // still sending its signal. Deleting the row on the spot would pull it from under its own
    // handler, so it is hidden now and deleted once control is back in the event loop.
    for (QPushButton *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const QList<EditableScreed> &entries = m_model.entries();
    for (const EditableScreed &entry : entries) {
        // The selected id is optional; when it is empty the comparison is false for each entry and
        // no row is highlighted.
        const bool selected = m_model.selectedId() == entry.id;
        auto *row = new QPushButton(m_rowsLayout->parentWidget());
        row->setFlat(true);
        row->setAutoDefault(false);
        auto *label = new QHBoxLayout(row);
        label->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
        label->setSpacing(DesignTokens::spacing(SpaceToken::space075));
        auto *name = new QLabel(entry.displayName(), row);
        name->setObjectName(QStringLiteral("name"));
        TextStyles::followForeground(name, selected ? ColorToken::accentText : ColorToken::primary);
        label->addWidget(name, 1);
        // An id without an entry in these maps gives an empty string. When an entry has both an
        // issue and a shadowing warning, the issue wins: the mark, its colour and its tooltip show
        // the issue, and the warning appears once the issue is gone.
        const QString issue = m_model.validationIssues().value(entry.id);
        const QString shadow = m_model.shadowingWarnings().value(entry.id);
        if (!issue.isEmpty() || !shadow.isEmpty()) {
            auto *mark = new QLabel(row);
            // The object name doubles as the name of the symbol drawn below, so changing one
            // changes the other.
            mark->setObjectName(issue.isEmpty() ? QStringLiteral("eye.slash")
                                                : QStringLiteral("exclamationmark.circle.fill"));
            mark->setPixmap(SymbolIcons::tintedPixmap(
                mark->objectName(), QFontMetrics(font()).height(),
                DesignTokens::color(issue.isEmpty() ? ColorToken::secondary : ColorToken::systemOrange),
                devicePixelRatioF()));
            mark->setToolTip(issue.isEmpty() ? shadow : issue);
            label->addWidget(mark);
        }
        // A push button takes its size from its own text and icon, not from a layout placed inside
        // it. This one has neither, so the height has to be taken from the layout or the name
        // could be cut off.
        row->setMinimumHeight(label->sizeHint().height());
        if (selected) {
            // A flat button normally paints no background. Auto-fill paints one with the palette's
            // Button colour, so the selection tint goes in there, on a copy of the row's own
            // palette.
            QPalette palette = row->palette();
            palette.setColor(QPalette::Button,
                             DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.12));
            row->setPalette(palette);
            row->setAutoFillBackground(true);
        }
        // The handlers outlive this loop, so they hold the id as a copy and not the entry, which
        // belongs to a list that may have changed by the time of the click.
        const QUuid id = entry.id;
        InvoiceScreedEditorViewModel *model = &m_model;
        TestRegisteredModifier::attach(
            row, QStringLiteral("invoice_screeds.row.") + id.toString(QUuid::WithoutBraces), TestControlKind::button,
            [model, id] { model->setSelectedId(id); }, &m_screen.controls);
        row->setAccessibleName(entry.displayName());
        connect(row, &QPushButton::clicked, model, [model, id] { model->setSelectedId(id); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    chainTabOrder();
}

// Keeps the present editor when the same entry is still selected, so a change to the entries while
// the user types does not take away the field and its cursor. Otherwise it replaces the editor or,
// with nothing to show, brings back the placeholder.
void InvoiceScreedsEditorView::refreshDetail()
{
    const std::optional<QUuid> selected = m_model.selectedId();
    // A selected id that is no longer among the entries is treated like no selection.
    bool exists = false;
    for (const EditableScreed &entry : m_model.entries())
        exists = exists || (selected && entry.id == *selected);
    // The id is compared only when the entry exists, which also means that an id is selected, so
    // reading the optional here cannot fail.
    if (m_entry && (!exists || m_entry->id() != *selected)) {
        m_entry->hide();
        // Deleted later and not at once, since the change may have begun inside one of the
        // editor's own signals. Clearing the pointer straight away lets a new editor be made below
        // in the same call.
        m_entry->deleteLater();
        m_entry = nullptr;
    }
    // The title's parent is the whole placeholder, so the symbol and the description go with it.
    m_placeholder->parentWidget()->setVisible(!exists);
    if (!exists || m_entry)
        return;
    // The second step up from the title is the detail pane, which owns the editor and holds the
    // layout it is inserted into.
    m_entry = new ScreedEntryEditor(m_model, *selected, m_newWord, m_screen.controls,
                                    m_placeholder->parentWidget()->parentWidget());
    connect(m_entry, &ScreedEntryEditor::deleteRequested, this, &InvoiceScreedsEditorView::confirmDelete);
    m_detailLayout->insertWidget(0, m_entry);
    chainTabOrder();
}

// Sets the order in which Tab visits the parts, from the list to the save bar. Qt puts newly made
// widgets at the end of its own order, so rebuilt rows or a new editor would otherwise be visited
// after the save bar. The order is therefore chained again after each rebuild.
void InvoiceScreedsEditorView::chainTabOrder()
{
    QList<QWidget *> parts(m_rows.cbegin(), m_rows.cend());
    // The editor is null while no entry is selected, and it is passed on as such.
    parts << m_addEntry << m_entry << m_firmBlock << m_saveBar;
    FocusOrder::chain(parts);
}

// Before the wording is loaded the block is hidden and the method stops there, so the firm data is
// read only once it has been loaded.
void InvoiceScreedsEditorView::refreshFirm()
{
    const bool hasFirm = m_model.isLoaded();
    m_firmBlock->setVisible(hasFirm);
    if (!hasFirm)
        return;
    const FirmScreed &firm = m_model.firm();
    m_firmHeader->setText(firm.headerBlock);
    QStringList accounts;
    for (const FirmAccount &account : firm.accounts)
        accounts.append(accountLine(account.label, account.name, account.bsb, account.number, account.isDefault));
    m_firmAccounts->setText(accounts.join(QLatin1Char('\n')));
    m_firmDue->setText(QString::number(firm.dueDays) + QStringLiteral(" days from issue"));
    // Taking the first lines of a shorter notice gives all of it: two lines stay two, while ten
    // are cut to four.
    const QStringList noticeLines = firm.clientRightsNotice.split(QLatin1Char('\n'));
    m_firmNotice->setText(noticeLines.mid(0, kNoticeLines).join(QLatin1Char('\n')));
}

// With the label Trust, the name A, the BSB 000-000 and the number 123, the line reads "Trust: A —
// BSB 000-000, Acct 123", followed by two spaces and "(default)" if it is the default account.
QString InvoiceScreedsEditorView::accountLine(const QString &label, const QString &name, const QString &bsb,
                                              const QString &number, bool isDefault)
{
    return label + QStringLiteral(": ") + name + QStringLiteral(" — BSB ") + bsb + QStringLiteral(", Acct ") + number
        + (isDefault ? QStringLiteral("  (default)") : QString());
}

// The name is looked up when the question is asked, so the title shows it as it now stands in the
// editor, including changes not yet saved.
void InvoiceScreedsEditorView::confirmDelete(const QUuid &id)
{
    QString name;
    for (const EditableScreed &entry : m_model.entries()) {
        if (entry.id == id)
            name = entry.displayName();
    }
    AlertRequest request;
    request.identifier = QStringLiteral("invoice_screeds.delete_confirmation");
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Delete \u201c") + name + QStringLiteral("\u201d?");
    request.message = QStringLiteral("Matters of this type will fall back to the general wording. Takes effect when "
                                     "you save.");
    request.buttons = {{QStringLiteral("Delete"), AlertButton::Role::destructive},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    InvoiceScreedEditorViewModel *model = &m_model;
    // The answer is the position in the list of buttons, so 0 is Delete and anything else leaves
    // the entry alone; reordering the buttons means changing this test. The id is captured as a
    // copy because the answer may come after this method has returned.
    m_screen.dialogs.alert(request, model, [model, id](int button) {
        if (button == 0)
            model->deleteScreed(id);
    });
}

// The Discard button and its test action both come here, so neither skips the question. The
// changes are dropped only in the answer's handler; the call to show the dialog changes nothing by
// itself.
void InvoiceScreedsEditorView::confirmDiscard()
{
    AlertRequest request;
    request.identifier = QStringLiteral("invoice_screeds.discard_confirmation");
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Discard unsaved wording changes?");
    request.buttons = {{QStringLiteral("Discard Changes"), AlertButton::Role::destructive},
                       {QStringLiteral("Keep Editing"), AlertButton::Role::cancel}};
    InvoiceScreedEditorViewModel *model = &m_model;
    m_screen.dialogs.alert(request, model, [model](int button) {
        if (button == 0)
            model->discardChanges();
    });
}

// Runs when the model's pending flag changes, and that signal does not say which way. The value is
// checked first, so the question is asked when a confirmation is wanted and not when the flag is
// cleared.
void InvoiceScreedsEditorView::askOverwrite()
{
    if (!m_model.overwriteConfirmationPending())
        return;
    AlertRequest request;
    request.identifier = QStringLiteral("invoice_screeds.conflict");
    request.style = AlertRequest::Style::warning;
    request.title = QString::fromUtf8(InvoiceScreedEditorViewModel::kConflictTitle);
    request.message = QStringLiteral("Someone else may have edited it — likely on another computer. Overwriting keeps "
                                     "your version and discards theirs.");
    request.buttons = {{QStringLiteral("Overwrite with My Version"), AlertButton::Role::destructive},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    InvoiceScreedEditorViewModel *model = &m_model;
    // Overwriting repeats the save with true, which tells the model to go ahead despite the
    // conflict. Any other button starts no second save.
    m_screen.dialogs.alert(request, this, [model](int button) {
        if (button == 0)
            model->save(true);
    });
}
