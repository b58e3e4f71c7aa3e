/*
 * Builds a dialog that lists the available templates on one side and, for the chosen one, shows
 * its facts, a live form and its precedent files on the other. Choices and typed values go to the
 * TemplateTestModel, and its signals and those of its TemplateManager make the sheet rebuild the
 * part they concern: list, status panel, detail, collected values or precedents. The detail's
 * widgets are replaced as a whole when the selection changes, so the pointers into them hold for
 * one selection. The numeric value of TemplateTestModel::Page ties together the segment buttons,
 * their identifiers and the order of the stacked pages.
 */
#include "ui/documents/TemplateTestSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "templates/TemplateManager.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/forms/StandaloneFormView.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString blocksText(const MatterTemplate &matterTemplate)
{
    return QString::number(matterTemplate.blocks.size()) + QStringLiteral(" blocks");
}

QString fieldsText(const MatterTemplate &matterTemplate)
{
    // Counts the fields of the whole template through allFields(), whereas the cards on the info
    // page count the fields of a single block.
    return QString::number(matterTemplate.allFields().size()) + QStringLiteral(" fields");
}

// A caption of a symbol and its text, as the rows' and header's facts show them.
QWidget *fact(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins({});
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // An empty symbol gives a caption of text alone, as the version in the detail's header uses
    // it.
    if (!symbol.isEmpty())
        row->addWidget(new SymbolLabel(symbol, TypeToken::caption, ColorToken::secondary, box));
    row->addWidget(new TintedLabel(text, TypeToken::caption, ColorToken::secondary, box));
    return box;
}

// The share of the accent in the chosen row's tint: light enough for secondary words on it.
constexpr double kSelectionTint = 0.12;

// Wraps `content` in a frameless area that scrolls vertically. The area takes ownership of
// `content`, so callers may pass a widget that has no parent yet.
QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // The content is kept as wide as the viewport, so wrapped labels break at the visible width.
    // This matters because the horizontal bar is off and anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// The switch has no default label, which lets a compiler warn when a new file type is left out.
// The type `other` and any value without a case reach the general name at the end.
QString precedentKindName(PrecedentFileType type)
{
    switch (type) {
    case PrecedentFileType::word:
        return QStringLiteral("Word Document");
    case PrecedentFileType::wordLegacy:
        return QStringLiteral("Word Document (Legacy)");
    case PrecedentFileType::rtf:
        return QStringLiteral("Rich Text Document");
    case PrecedentFileType::excel:
        return QStringLiteral("Excel Spreadsheet");
    case PrecedentFileType::pdf:
        return QStringLiteral("PDF Document");
    case PrecedentFileType::other:
        break;
    }
    return QStringLiteral("Document");
}

// Both Word formats share one symbol; the kind name beside it in the card is what tells them
// apart.
QString precedentSymbol(PrecedentFileType type)
{
    switch (type) {
    case PrecedentFileType::word:
    case PrecedentFileType::wordLegacy:
        return QStringLiteral("doc.text.fill");
    case PrecedentFileType::rtf:
        return QStringLiteral("doc.text");
    case PrecedentFileType::excel:
        return QStringLiteral("tablecells.fill");
    case PrecedentFileType::pdf:
        return QStringLiteral("doc.fill");
    case PrecedentFileType::other:
        break;
    }
    return QStringLiteral("doc");
}

// Empties a layout so that it can be filled again, deleting its widgets, spacers and nested
// layouts. The layout itself stays.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout is emptied first, because deleting a layout does not delete the widgets
        // it arranges; they belong to the parent widget and would stay on screen without a place.
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        // widget() is null for spacers and nested layouts, and deleting null does nothing. For a
        // nested layout the item is the layout object itself, so the next line frees it.
        delete item->widget();
        delete item;
    }
}

} // namespace

// Lays out the list column, the detail stack and the footer, then connects the model and fills the
// list and status. The detail needs no first build, since the stack starts on its placeholder
// page. `openSettings` may be empty.
TemplateTestSheet::TemplateTestSheet(TemplateTestModel *model, std::function<void()> openSettings,
                                     const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_model(model), m_openSettings(std::move(openSettings)), m_screen(screen)
{
    // The sheet takes ownership of the model, which is then deleted with it. A caller must not
    // delete the model or keep using it after the sheet is gone.
    model->setParent(this);
    setObjectName(QStringLiteral("template_test"));
    setWindowTitle(tr("Test Templates"));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::templateTester));

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins({});
    sheet->setSpacing(0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // Neither side can be dragged down to nothing, so the list and the detail both stay reachable.
    splitter->setChildrenCollapsible(false);

    auto *listColumn = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    listLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(
        new TintedLabel(tr("Templates"), TypeToken::title3, ColorToken::primary, listColumn, 1.0, QFont::DemiBold));
    listHeader->addStretch(1);
    auto *refresh = new QToolButton(listColumn);
    refresh->setText(tr("Refresh"));
    refresh->setToolTip(tr("Refresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("arrow.clockwise"), 16, PreviewStyle::color(this, ColorToken::primary), devicePixelRatioF())));
    // The result of reload() is dropped on purpose: loading, failure and new templates reach the
    // sheet through the manager's signals connected further down.
    connect(refresh, &QToolButton::clicked, this, [this] { (void)m_model->reload(); });
    // The registered action clicks the real button, so a test control takes the same path as the
    // user, and a disabled button ignores both.
    TestRegisteredModifier::attach(
        refresh, QStringLiteral("template_test.refresh"), TestControlKind::button, [refresh] { refresh->click(); },
        &screen.controls);
    listHeader->addWidget(refresh);
    listLayout->addLayout(listHeader);

    auto *listArea = new QGridLayout;
    m_list = new QListWidget(listColumn);
    m_list->setObjectName(QStringLiteral("template_test.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row number is used as an index into the manager's templates, which works because
        // rebuildList() adds the rows in that same order. Row -1, meaning no current row, fails
        // the range check and leaves the model's selection as it was.
        const QList<MatterTemplate> templates = m_model->templates().availableTemplates();
        if (row >= 0 && row < templates.size())
            (void)m_model->select(templates.at(row));
    });
    tintSelection();
    listArea->addWidget(m_list, 0, 0);
    // The status panel shares the grid cell of the list and lies over it. It fills its own
    // background so that the rows do not show through.
    m_status = new QWidget(listColumn);
    m_status->setAutoFillBackground(true);
    m_statusLayout = new QVBoxLayout(m_status);
    m_statusLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_statusLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_statusLayout->setAlignment(Qt::AlignCenter);
    listArea->addWidget(m_status, 0, 0);
    listLayout->addLayout(listArea, 1);
    splitter->addWidget(listColumn);

    // The placeholder must be the first page added: rebuildDetail() returns to it by index 0 when
    // no template is chosen.
    m_detailStack = new QStackedWidget(splitter);
    auto *empty = new QWidget(m_detailStack);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setAlignment(Qt::AlignCenter);
    emptyLayout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    emptyLayout->addWidget(
        new SymbolLabel(QStringLiteral("doc.text.magnifyingglass"), TypeToken::display, ColorToken::secondary, empty),
        0, Qt::AlignHCenter);
    emptyLayout->addWidget(new TintedLabel(tr("Select a Template"), TypeToken::title2, ColorToken::primary, empty), 0,
                           Qt::AlignHCenter);
    emptyLayout->addWidget(new TintedLabel(tr("Choose a template from the list to view details and test the dynamic "
                                              "form"),
                                           TypeToken::subheadline, ColorToken::secondary, empty),
                           0, Qt::AlignHCenter);
    m_detailStack->addWidget(empty);
    splitter->addWidget(m_detailStack);
    // With stretch 0 for the list and 1 for the detail, extra width goes to the detail when the
    // sheet is enlarged.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kListWidth, DesignTokens::sheetSize(SheetSizeToken::templateTester).width() - kListWidth});
    sheet->addWidget(splitter, 1);
    sheet->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    footer->addStretch(1);
    auto *done = new QPushButton(tr("Done"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return pressed in a
    // form field could then close the sheet.
    done->setAutoDefault(false);
    // Done closes through reject(), the same route as the Escape key. There is no accepted result,
    // as the sheet is just for trying templates out.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    TestRegisteredModifier::attach(
        done, QStringLiteral("template_test.done"), TestControlKind::button, [done] { done->click(); },
        &screen.controls);
    footer->addWidget(done);
    sheet->addLayout(footer);

    TemplateManager &templates = model->templates();
    // A change of the templates runs both rebuildList() and refreshStatus(). Qt calls slots in the
    // order they were connected, so the rows are in place before the panel over them is shown or
    // hidden.
    connect(&templates, &TemplateManager::availableTemplatesChanged, this, &TemplateTestSheet::rebuildList);
    connect(&templates, &TemplateManager::isLoadingChanged, this, &TemplateTestSheet::refreshStatus);
    connect(&templates, &TemplateManager::errorChanged, this, &TemplateTestSheet::refreshStatus);
    connect(&templates, &TemplateManager::availableTemplatesChanged, this, &TemplateTestSheet::refreshStatus);
    connect(model, &TemplateTestModel::selectedTemplateChanged, this, &TemplateTestSheet::rebuildDetail);
    connect(model, &TemplateTestModel::precedentsChanged, this, &TemplateTestSheet::refreshPrecedents);
    connect(model, &TemplateTestModel::formDataChanged, this, &TemplateTestSheet::refreshCollected);
    // Templates that were loaded before the sheet was made send no signal now, so the list and the
    // status are brought up to date by hand.
    rebuildList();
    refreshStatus();
}

TemplateTestSheet::~TemplateTestSheet() = default;

void TemplateTestSheet::showEvent(QShowEvent *event)
{
    // Reloads when the program shows the sheet. Spontaneous show events come from the window
    // system, for instance when a minimised window is restored, and do not cause a reload.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        (void)m_model->reload();
}

void TemplateTestSheet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A palette change can arrive while the constructor is still running, before the list exists,
    // hence the test of m_list. tintSelection() sets the palette of the list and not of the sheet,
    // so it does not bring the sheet back here.
    if (event->type() == QEvent::PaletteChange && m_list)
        tintSelection();
}

// Mixes the accent into the base colour of the sheet, channel by channel, and uses the opaque
// result as the list's highlight. With a base channel of 1.0 and an accent channel of 0.0 the tint
// is 1.0 + (0.0 - 1.0) * 0.12 = 0.88.
void TemplateTestSheet::tintSelection()
{
    const QPalette sheet = palette();
    const QColor accent = DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(sheet), sheet);
    const QColor base = sheet.color(QPalette::Base);
    const QColor tint = QColor::fromRgbF(base.redF() + (accent.redF() - base.redF()) * kSelectionTint,
                                         base.greenF() + (accent.greenF() - base.greenF()) * kSelectionTint,
                                         base.blueF() + (accent.blueF() - base.blueF()) * kSelectionTint);
    QPalette list = m_list->palette();
    // Both groups get the same colours, so the chosen row looks the same when the focus moves to
    // the form or another window. The highlighted text keeps the normal text colour, because the
    // tint stays close to the base.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        list.setColor(group, QPalette::Highlight, tint);
        list.setColor(group, QPalette::HighlightedText, sheet.color(QPalette::Text));
    }
    m_list->setPalette(list);
}

// Empty while the status panel is hidden. isHidden() reads the panel's own state and not whether
// it is on screen, so the title can be read before the sheet itself is visible.
QString TemplateTestSheet::statusTitle() const
{
    return m_status->isHidden() ? QString() : m_statusTitle;
}

QString TemplateTestSheet::statusDescription() const
{
    return m_status->isHidden() ? QString() : m_statusDescription;
}

// Replaces the rows with one for each available template, in the manager's order, and registers
// each row again under its template's id.
void TemplateTestSheet::rebuildList()
{
    // Clearing and filling the list can move its current row. With the signals blocked, those
    // moves do not reach the handler that calls select() on the model.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // The old registrations go before new ones are attached under the same prefix. Otherwise the
    // entry of a template that has disappeared could linger with an action for a row that no
    // longer exists.
    m_screen.controls.unregisterAll(QLatin1String(kRowPrefix));
    for (const MatterTemplate &matterTemplate : m_model->templates().availableTemplates()) {
        auto *row = new QWidget(m_list);
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
        column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        column->addWidget(new TintedLabel(matterTemplate.name, TypeToken::headline, ColorToken::primary, row));
        if (matterTemplate.description) {
            // At most two lines, the second ending in an ellipsis; two lines are kept for a description
            // longer than one line of the list at its first width.
            auto *description = new LineLimitedLabel(*matterTemplate.description, 2, row);
            description->setFont(DesignTokens::font(TypeToken::caption, row->font()));
            TextStyles::followForeground(description, ColorToken::secondary);
            const QFontMetrics metrics(description->font());
            // The width a description has at first: the list's width less the row's left and right
            // margins and room for a vertical scroll bar. A text exactly this wide still counts as
            // one line; one pixel more reserves two.
            const int firstWidth = kListWidth - 2 * DesignTokens::spacing(SpaceToken::space100)
                - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            const bool twoLines = metrics.horizontalAdvance(*matterTemplate.description) > firstWidth;
            const int lines = twoLines ? 2 : 1;
            description->setMinimumHeight(metrics.lineSpacing() * lines);
            column->addWidget(description);
        }
        auto *facts = new QHBoxLayout;
        facts->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        facts->addWidget(fact(QStringLiteral("square.grid.2x2"), blocksText(matterTemplate), row));
        facts->addWidget(fact(QStringLiteral("list.bullet"), fieldsText(matterTemplate), row));
        facts->addStretch(1);
        column->addLayout(facts);
        auto *item = new QListWidgetItem(m_list);
        // The item stores this size once and does not follow the widget afterwards, so it is read
        // after the name, description and facts have been added.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        // The index is copied into the action. It stays right for the life of these rows, because
        // a change of the templates rebuilds the rows together with their registrations.
        const int index = m_list->row(item);
        // The action sets the current row and leaves the rest to currentRowChanged, as a click
        // does. If the row is already current, no signal follows and nothing is selected again.
        TestRegisteredModifier::attach(
            row, QLatin1String(kRowPrefix) + matterTemplate.id, TestControlKind::button,
            [this, index] { m_list->setCurrentRow(index); }, &m_screen.controls);
    }
}

// Rebuilds the panel over the list from the manager's state. Loading comes first, then an error,
// then an empty list, so an error left from an earlier load is not shown while a new one runs. In
// the remaining case the panel is hidden and the list is seen.
void TemplateTestSheet::refreshStatus()
{
    clearLayout(m_statusLayout);
    const TemplateManager &templates = m_model->templates();
    // Adds the symbol, the title and one wrapped label for each line, and keeps the same words in
    // m_statusTitle and m_statusDescription for the two getters. The lines are joined with line
    // breaks there, so two lines "A" and "B" read as "A", a break, "B".
    const auto panel = [this](const QString &symbol, const QString &title, const QStringList &lines) {
        m_statusLayout->addWidget(new SymbolLabel(symbol, TypeToken::title1, ColorToken::secondary, m_status), 0,
                                  Qt::AlignHCenter);
        m_statusLayout->addWidget(new TintedLabel(title, TypeToken::title3, ColorToken::primary, m_status), 0,
                                  Qt::AlignHCenter);
        for (const QString &line : lines) {
            auto *text = new TintedLabel(line, TypeToken::subheadline, ColorToken::secondary, m_status);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            m_statusLayout->addWidget(text);
        }
        m_statusTitle = title;
        m_statusDescription = lines.join(QLatin1Char('\n'));
    };
    // Adds a centred button below the texts. The panel has to be filled before this is called,
    // because the layout keeps the order of the calls.
    const auto button = [this](const QString &text, const QString &symbol, const QString &id,
                               std::function<void()> action) {
        QPushButton *pushed = PreviewStyle::symbolButton(text, symbol, m_status);
        connect(pushed, &QPushButton::clicked, this, std::move(action));
        TestRegisteredModifier::attach(
            pushed, id, TestControlKind::button, [pushed] { pushed->click(); }, &m_screen.controls);
        m_statusLayout->addWidget(pushed, 0, Qt::AlignHCenter);
    };
    const auto preferences = [this] {
        // Calling an empty std::function throws, so without a settings callback the button does
        // nothing.
        if (m_openSettings)
            m_openSettings();
    };

    if (templates.isLoading()) {
        // Loading has no lines below its title, so statusDescription() is empty while the panel is
        // shown.
        panel(QStringLiteral("arrow.clockwise"), tr("Loading..."), {});
    } else if (const std::optional<TemplateError> error = templates.error()) {
        const QString suggestion = error->recoverySuggestion();
        // The error's own suggestion is preferred, and the general advice stands in when that is
        // empty, so the panel has two lines either way.
        panel(QStringLiteral("info.circle.fill"), tr("Can't load templates"),
              {error->description(), suggestion.isEmpty() ? tr("Double-check your templates folder.") : suggestion});
        button(tr("Retry"), QStringLiteral("arrow.clockwise"), QStringLiteral("template_test.retry"),
               [this] { (void)m_model->reload(); });
        button(tr("Open Preferences"), QStringLiteral("gearshape"), QStringLiteral("template_test.open_preferences"),
               preferences);
    } else if (templates.availableTemplates().isEmpty()) {
        panel(QStringLiteral("info.circle.fill"), tr("No templates found"),
              {tr("Point Vellox Devoz at your templates folder to start testing."),
               tr("Use Preferences to set the Templates directory.")});
        button(tr("Open Preferences"), QStringLiteral("gearshape"), QStringLiteral("template_test.open_preferences"),
               preferences);
    } else {
        // There is nothing to report. The stored words are cleared along with hiding the panel,
        // and the early return skips the lines that would show it again.
        m_statusTitle.clear();
        m_statusDescription.clear();
        m_status->hide();
        return;
    }
    // The panel was possibly hidden by an earlier call, and it shares its cell with the list, so
    // it is both shown and put on top.
    m_status->show();
    m_status->raise();
}

// Null while no detail is built, and so before a template is chosen. Otherwise the button is found
// by the page's number, the id it was given in rebuildDetail().
QAbstractButton *TemplateTestSheet::pageButton(TemplateTestModel::Page page) const
{
    return m_pages ? m_pages->button(int(page)) : nullptr;
}

// Discards the detail of the previous selection and builds a new one: header, page picker and
// three pages. With no selection it goes back to the placeholder.
void TemplateTestSheet::rebuildDetail()
{
    const std::optional<MatterTemplate> &chosen = m_model->selectedTemplate();
    if (m_detail) {
        m_detailStack->removeWidget(m_detail);
        PreviewStyle::discard(m_detail);
        // These pointed into the discarded detail. Clearing them also tells the other methods that
        // there is nothing to update: refreshCollected() tests m_collected, and pageButton() tests
        // m_pages.
        m_form = nullptr;
        m_clearForm = nullptr;
        m_collected = nullptr;
        m_pages = nullptr;
    }
    if (!chosen) {
        m_detailStack->setCurrentIndex(0);
        return;
    }
    const MatterTemplate &matterTemplate = *chosen;
    m_detail = new QWidget(m_detailStack);
    auto *column = new QVBoxLayout(m_detail);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(
        new TintedLabel(matterTemplate.name, TypeToken::title1, ColorToken::primary, m_detail, 1.0, QFont::Bold));
    if (matterTemplate.description) {
        auto *description =
            new TintedLabel(*matterTemplate.description, TypeToken::subheadline, ColorToken::secondary, m_detail);
        description->setWordWrap(true);
        header->addWidget(description);
    }
    auto *facts = new QHBoxLayout;
    facts->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    facts->addWidget(fact(QString(), QStringLiteral("Version ") + matterTemplate.version, m_detail));
    auto *bar = new QFrame(m_detail);
    bar->setFrameShape(QFrame::VLine);
    bar->setFixedHeight(DesignTokens::spacing(SpaceToken::space150));
    facts->addWidget(bar);
    facts->addWidget(fact(QStringLiteral("square.grid.2x2"), blocksText(matterTemplate), m_detail));
    facts->addWidget(fact(QStringLiteral("list.bullet"), fieldsText(matterTemplate), m_detail));
    facts->addStretch(1);
    header->addLayout(facts);
    column->addLayout(header);
    column->addWidget(horizontalDivider(m_detail));

    auto *picker = new QHBoxLayout;
    picker->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    picker->setSpacing(0);
    picker->addStretch(1);
    // The group belongs to the detail and goes with it. Being exclusive, it unchecks the previous
    // segment when another is clicked.
    m_pages = new QButtonGroup(m_detail);
    m_pages->setExclusive(true);
    const std::pair<TemplateTestModel::Page, QString> segments[] = {
        {TemplateTestModel::Page::info, tr("Info")},
        {TemplateTestModel::Page::form, tr("Form Preview")},
        {TemplateTestModel::Page::precedents, tr("Precedents")},
    };
    for (const auto &[page, text] : segments) {
        // The first and last segments are told their place in the row, and whichever lies between
        // is a middle one. A page added at either end needs this choice changed as well as the
        // table above.
        const auto position = page == TemplateTestModel::Page::info ? SegmentedButton::Position::first
            : page == TemplateTestModel::Page::precedents           ? SegmentedButton::Position::last
                                                                    : SegmentedButton::Position::middle;
        auto *segment = new SegmentedButton(text, position, m_detail);
        // The page is the model's, so choosing another template keeps the reader on the same page
        // instead of returning to the first.
        segment->setChecked(page == m_model->page());
        m_pages->addButton(segment, int(page));
        picker->addWidget(segment);
        // Indexed by the page's number, so the order here must match the enumeration: info 0, form
        // 1, precedents 2. The stack below relies on the same numbers through the order in which
        // its pages are added.
        static const char *const ids[] = {"template_test.page.info", "template_test.page.form",
                                          "template_test.page.precedents"};
        TestRegisteredModifier::attach(
            segment, QLatin1String(ids[int(page)]), TestControlKind::button, [segment] { segment->click(); },
            &m_screen.controls);
    }
    picker->addStretch(1);
    column->addLayout(picker);

    m_pageStack = new QStackedWidget(m_detail);
    m_pageStack->addWidget(scrolling(buildInfoPage(matterTemplate), m_pageStack));
    // The form scrolls itself.
    m_pageStack->addWidget(buildFormPage(matterTemplate));
    auto *precedents = new QWidget(m_pageStack);
    m_precedentsLayout = new QVBoxLayout(precedents);
    m_precedentsLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_precedentsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    m_pageStack->addWidget(scrolling(precedents, m_pageStack));
    m_pageStack->setCurrentIndex(int(m_model->page()));
    column->addWidget(m_pageStack, 1);
    // A click sets the page in the model, and the model's pageChanged then turns the stack.
    // idClicked reports clicks and not setChecked(), so checking the first segment above does not
    // come through here.
    connect(m_pages, &QButtonGroup::idClicked, this,
            [this](int page) { m_model->setPage(TemplateTestModel::Page(page)); });
    // The stack is the context of this connection, so the connection ends when the stack is
    // deleted. With the sheet as the context, one more would be left behind after each change of
    // template.
    connect(m_model, &TemplateTestModel::pageChanged, m_pageStack,
            [this] { m_pageStack->setCurrentIndex(int(m_model->page())); });

    m_detailStack->addWidget(m_detail);
    m_detailStack->setCurrentWidget(m_detail);
    // The precedents page has been given just an empty layout so far, and the collected values
    // were not yet shown while the form was being built. These two calls fill both from the model.
    refreshPrecedents();
    refreshCollected();
}

// Builds the page with the blocks, the fields and the configured paths. It is returned without a
// parent; the caller puts it into a scroll area, which takes ownership.
QWidget *TemplateTestSheet::buildInfoPage(const MatterTemplate &matterTemplate)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));

    auto *blocks = new QVBoxLayout;
    blocks->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    blocks->addWidget(new TintedLabel(tr("Blocks"), TypeToken::headline, ColorToken::primary, page));
    for (const TemplateBlock &block : matterTemplate.blocks) {
        auto *card = new RoundedBox(ColorToken::secondary, 0.1, page);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        cardColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *title = new QHBoxLayout;
        title->addWidget(
            new TintedLabel(block.name, TypeToken::subheadline, ColorToken::primary, card, 1.0, QFont::Medium));
        title->addStretch(1);
        title->addWidget(new TintedLabel(QString::number(block.fields.size()) + QStringLiteral(" fields"),
                                         TypeToken::caption, ColorToken::secondary, card));
        cardColumn->addLayout(title);
        if (block.description) {
            auto *description = new TintedLabel(*block.description, TypeToken::caption, ColorToken::secondary, card);
            description->setWordWrap(true);
            cardColumn->addWidget(description);
        }
        // The orange line appears just for blocks that have required fields, so a block without
        // them shows no "0 required".
        if (const qsizetype required = block.requiredFields().size(); required > 0) {
            cardColumn->addWidget(new TintedLabel(QString::number(required) + QStringLiteral(" required"),
                                                  TypeToken::caption, ColorToken::systemOrange, card));
        }
        blocks->addWidget(card);
    }
    column->addLayout(blocks);
    column->addWidget(horizontalDivider(page));

    const QList<TemplateField> fields = matterTemplate.allFields();
    auto *all = new QVBoxLayout;
    all->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    all->addWidget(
        new TintedLabel(QStringLiteral("All Fields (") + QString::number(fields.size()) + QStringLiteral(")"),
                        TypeToken::headline, ColorToken::primary, page));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(DesignTokens::spacing(SpaceToken::space100));
    grid->setVerticalSpacing(DesignTokens::spacing(SpaceToken::space100));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TemplateField &field = fields.at(i);
        auto *chip = new RoundedBox(ColorToken::secondary, 0.05, page);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        row->addWidget(
            field.required
                ? new SymbolLabel(QStringLiteral("star.fill"), TypeToken::caption, ColorToken::systemOrange, chip)
                : new SymbolLabel(QStringLiteral("star"), TypeToken::caption, ColorToken::secondary, chip));
        auto *names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(new TintedLabel(field.label, TypeToken::caption, ColorToken::primary, chip));
        names->addWidget(new TintedLabel(field.key, TypeToken::caption, ColorToken::secondary, chip));
        row->addLayout(names, 1);
        auto *kind =
            new TintedLabel(TemplateField::displayName(field.type), TypeToken::caption, ColorToken::primary, chip);
        kind->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
        // A label paints its background from the Window role, and only when told to fill it, so
        // the badge needs both this flag and the palette below.
        kind->setAutoFillBackground(true);
        QPalette badge = kind->palette();
        badge.setColor(QPalette::Window, PreviewStyle::color(this, ColorToken::accent, 0.2));
        kind->setPalette(badge);
        row->addWidget(kind);
        // Two fields to a row, filled from left to right: field 0 goes to row 0, column 0, field 1
        // to row 0, column 1, and field 4 to row 2, column 0. The equal stretch below keeps both
        // columns the same width.
        grid->addWidget(chip, int(i / 2), int(i % 2));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    all->addLayout(grid);
    column->addLayout(all);
    column->addWidget(horizontalDivider(page));

    auto *configuration = new QVBoxLayout;
    configuration->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    configuration->addWidget(new TintedLabel(tr("Configuration"), TypeToken::headline, ColorToken::primary, page));
    // Optional values, in the order shown. The directory is cut to its last part, so
    // "/data/templates/lease" gives "lease"; a path ending in a slash gives an empty name.
    const std::pair<QString, std::optional<QString>> rows[] = {
        {tr("Precedents Path"), matterTemplate.precedentsPath},
        {tr("Matter Workbook"), matterTemplate.matterWorkbookPath},
        {tr("Template Directory"),
         matterTemplate.templateDirectory
             ? std::optional<QString>(QFileInfo(*matterTemplate.templateDirectory).fileName())
             : std::nullopt},
    };
    for (const auto &[label, value] : rows) {
        // A value that is not set has no row at all. One that is set but empty still gets its
        // label.
        if (!value)
            continue;
        auto *row = new QHBoxLayout;
        row->addWidget(new TintedLabel(label + QLatin1Char(':'), TypeToken::caption, ColorToken::secondary, page));
        row->addWidget(new TintedLabel(*value, TypeToken::caption, ColorToken::primary, page));
        row->addStretch(1);
        configuration->addLayout(row);
    }
    column->addLayout(configuration);
    column->addStretch(1);
    return page;
}

// Builds the live form with the Clear Form button above it and the collected values below. It also
// sets m_form, m_clearForm, m_collectedLayout and m_collected, which refreshCollected() uses
// later.
QWidget *TemplateTestSheet::buildFormPage(const MatterTemplate &matterTemplate)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    auto *title = new QHBoxLayout;
    title->addWidget(new TintedLabel(tr("Dynamic Form Preview"), TypeToken::headline, ColorToken::primary, page));
    title->addStretch(1);
    m_clearForm = new QPushButton(tr("Clear Form"), page);
    m_clearForm->setAutoDefault(false);
    // This clears the model alone. The form follows when formDataChanged runs refreshCollected(),
    // which finds that the two differ and passes the model's values on.
    connect(m_clearForm, &QPushButton::clicked, this, [this] { m_model->clearForm(); });
    TestRegisteredModifier::attach(
        m_clearForm, QStringLiteral("template_test.clear_form"), TestControlKind::button,
        [this] { m_clearForm->click(); }, &m_screen.controls);
    title->addWidget(m_clearForm);
    column->addLayout(title);

    StandaloneFormView::Options options;
    options.controls = &m_screen.controls;
    options.controlPrefix = QLatin1String(kFieldPrefix);
    // The form starts from the values the model already holds, so what has been entered is offered
    // to the new template's form.
    m_form = new StandaloneFormView(matterTemplate, m_model->formData(), options, m_screen.clock, page);
    // The connection is made after the form is constructed, so values the form sets while starting
    // up are not reported through it. That is why they are copied to the model once more below.
    connect(m_form, &StandaloneFormView::formDataChanged, this,
            [this](const FieldValues &values) { m_model->setFormData(values); });
    // The form's first values (its defaults and computed fields) are collected too.
    m_model->setFormData(m_form->formData());
    column->addWidget(m_form, 1);

    // The box has no parent here; scrolling() hands it to the scroll area, which then owns it.
    auto *collected = new RoundedBox(ColorToken::secondary, 0.1);
    m_collectedLayout = new QVBoxLayout(collected);
    m_collectedLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    m_collectedLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The values below the form, in a band of their own that scrolls once they are many.
    QScrollArea *band = scrolling(collected, page);
    // This is a maximum and not a fixed height, so a few values take little room and the form gets
    // the rest.
    band->setMaximumHeight(DesignTokens::size(SizeToken::collectedValues));
    // The scroll area is kept, not the box inside it, so that hiding it gives its whole height
    // back to the form. It is set last: until then refreshCollected() returns at once, even if
    // storing the first values signals a change.
    m_collected = band;
    column->addWidget(band);
    return page;
}

// Brings the form, the Clear Form button and the list of values into line with the model. It runs
// after each change of the form data and at the end of rebuildDetail().
void TemplateTestSheet::refreshCollected()
{
    if (!m_collected)
        return;
    // The form and the model update each other, and this comparison ends the round. After typing,
    // the model holds what the form just sent, the two are equal, and the form is not written to
    // while the user is editing it.
    if (m_form->formData() != m_model->formData())
        m_form->setFormData(m_model->formData());
    // Visibility follows the raw form data, while the count and the rows below come from
    // collectedValues(), so the two need not agree in number.
    const bool any = !m_model->formData().isEmpty();
    m_clearForm->setVisible(any);
    m_collected->setVisible(any);
    clearLayout(m_collectedLayout);
    QWidget *panel = m_collectedLayout->parentWidget();
    m_collectedLayout->addWidget(new TintedLabel(tr("Form Data"), TypeToken::headline, ColorToken::primary, panel));
    const QList<QPair<QString, QString>> values = m_model->collectedValues();
    m_collectedLayout->addWidget(
        new TintedLabel(QStringLiteral("Collected ") + QString::number(values.size()) + QStringLiteral(" values"),
                        TypeToken::caption, ColorToken::secondary, panel));
    m_collectedLayout->addWidget(horizontalDivider(panel));
    for (const auto &[key, value] : values) {
        auto *row = new QHBoxLayout;
        auto *keyLabel = new TintedLabel(key, TypeToken::caption, ColorToken::secondary, panel);
        // The key labels share one object name, so they can be found together and told apart from
        // the value labels.
        keyLabel->setObjectName(QStringLiteral("template_test.collected_key"));
        row->addWidget(keyLabel);
        row->addStretch(1);
        row->addWidget(new TintedLabel(value, TypeToken::caption, ColorToken::primary, panel));
        m_collectedLayout->addLayout(row);
    }
}

// Rebuilds the precedents page from the model's files: a card for each, or a note that there are
// none. Without a detail there is no layout to fill, and the call does nothing; rebuildDetail()
// calls it again once there is one.
void TemplateTestSheet::refreshPrecedents()
{
    if (!m_detail)
        return;
    clearLayout(m_precedentsLayout);
    QWidget *page = m_precedentsLayout->parentWidget();
    m_precedentsLayout->addWidget(
        new TintedLabel(tr("Available Precedents"), TypeToken::headline, ColorToken::primary, page));
    const QList<PrecedentFile> &precedents = m_model->precedents();
    if (precedents.isEmpty()) {
        auto *none = new QVBoxLayout;
        none->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
        none->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        none->addWidget(
            new SymbolLabel(QStringLiteral("doc.questionmark"), TypeToken::largeTitle, ColorToken::secondary, page), 0,
            Qt::AlignHCenter);
        none->addWidget(new TintedLabel(tr("No precedent files found"), TypeToken::headline, ColorToken::primary, page),
                        0, Qt::AlignHCenter);
        // The hint names the folder to put files in, so it is left out when the template sets no
        // precedents path.
        if (const std::optional<QString> &path = m_model->selectedTemplate()->precedentsPath) {
            auto *hint = new TintedLabel(QStringLiteral("Add .docx, .rtf, or .xlsx files to the '") + *path
                                             + QStringLiteral("' folder"),
                                         TypeToken::caption, ColorToken::secondary, page);
            hint->setAlignment(Qt::AlignCenter);
            hint->setWordWrap(true);
            none->addWidget(hint);
        }
        m_precedentsLayout->addLayout(none);
    } else {
        m_precedentsLayout->addWidget(
            new TintedLabel(QString::number(precedents.size()) + QStringLiteral(" precedent file(s)"),
                            TypeToken::caption, ColorToken::secondary, page));
        for (const PrecedentFile &precedent : precedents) {
            auto *card = new RoundedBox(ColorToken::secondary, 0.05, page);
            auto *row = new QHBoxLayout(card);
            row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
            row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
            row->addWidget(
                new SymbolLabel(precedentSymbol(precedent.type), TypeToken::title3, ColorToken::accent, card));
            auto *names = new QVBoxLayout;
            names->setSpacing(DesignTokens::spacing(SpaceToken::space025));
            names->addWidget(new TintedLabel(precedent.name, TypeToken::subheadline, ColorToken::primary, card));
            names->addWidget(
                new TintedLabel(precedentKindName(precedent.type), TypeToken::caption, ColorToken::secondary, card));
            row->addLayout(names, 1);
            // The badge comes from the path and not from the file type, so it can be more exact
            // than the kind name beside it. suffix() takes what follows the last dot:
            // "lease.v2.docx" gives "DOCX", and a name without a dot gives an empty badge.
            auto *extension = new TintedLabel(QFileInfo(precedent.path).suffix().toUpper(), TypeToken::caption,
                                              ColorToken::primary, card);
            extension->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
            extension->setAutoFillBackground(true);
            QPalette badge = extension->palette();
            badge.setColor(QPalette::Window, PreviewStyle::color(this, ColorToken::secondary, 0.2));
            extension->setPalette(badge);
            row->addWidget(extension);
            m_precedentsLayout->addWidget(card);
        }
    }
    // Takes up the spare height so that the cards stay at the top. clearLayout() removes it with
    // the rest on the next refresh, so stretches do not pile up.
    m_precedentsLayout->addStretch(1);
}

// Collects the texts of the labels in the detail, or nothing when there is none. The search goes
// through all levels and ignores visibility, so labels on the pages not being shown are included.
QStringList TemplateTestSheet::shownTexts() const
{
    QStringList texts;
    if (!m_detail)
        return texts;
    for (const QLabel *label : m_detail->findChildren<QLabel *>()) {
        // Labels without text, such as those that show just a picture, are passed over.
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}
