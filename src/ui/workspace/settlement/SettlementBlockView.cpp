/*
 * Turns one template block into a heading and a list of rows. refresh() is the centre: it asks for
 * the rows that the form data calls for, rebuilds the widgets if that list differs from the last
 * one, then runs the refreshers that copy model values into the controls. The column builders add
 * those refreshers while they create their controls, so the widgets and the refresher list must be
 * replaced together. Edits go straight to the view model and come back through the matter's
 * formData notice. Expanded help is remembered by field key in the view, so it survives a rebuild.
 */
#include "ui/workspace/settlement/SettlementBlockView.h"

#include "estate/DecimalText.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/FlowLine.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/SettlementControls.h"
#include "ui/workspace/settlement/SettlementFieldChrome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QVBoxLayout *stacked(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    // Aligned to the top but not to the left, so the lines still get the column's full width.
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

QHBoxLayout *inputLine(QVBoxLayout *column)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    column->addLayout(line);
    return line;
}

// A block's heading: its name whole where the block has room for it, else cut with "…" and whole in its
// tool tip.
class BlockHeading final : public QToolButton
{
public:
    BlockHeading(const QString &name, QWidget *parent) : QToolButton(parent), m_name(name)
    {
        setText(name);
        // A tool button keeps to its size hint; this one may take less.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    }

    // Measured from the full name even while a cut one is shown. Based on text(), a heading once
    // cut would ask for its cut width and have no reason to grow back.
    QSize sizeHint() const override { return withText(QToolButton::sizeHint(), m_name); }
    QSize minimumSizeHint() const override
    {
        // Room for the first four characters and the ellipsis: a heading "Council rates" can
        // shrink to the width of "Coun…" plus the arrow and padding.
        return withText(QToolButton::sizeHint(), m_name.left(kShortest) + QChar(0x2026));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QToolButton::resizeEvent(event);
        // The arrow and padding are the same in both widths, so the shortfall falls on the text
        // alone. With a hint of 230, a width of 190 and a name 200 wide, spare is -40 and the name
        // is cut to fit 160.
        const int spare = width() - sizeHint().width();
        const QString shown = spare >= 0
            ? m_name
            : fontMetrics().elidedText(m_name, Qt::ElideRight, fontMetrics().horizontalAdvance(m_name) + spare);
        // setText() asks the layout for a new pass, which may resize the button again; setting the
        // text only on a change lets that settle.
        if (shown != text()) {
            setText(shown);
            setToolTip(shown == m_name ? QString() : m_name);
        }
    }

private:
    // The characters of the name it keeps however narrow.
    static constexpr int kShortest = 4;

    // `hint` (for the text shown now) for `words` instead.
    QSize withText(QSize hint, const QString &words) const
    {
        // Swaps the width of one text for another and leaves the style's own share alone: if the
        // text shown is 30 wide and `words` 45, the hint grows by 15.
        hint.rwidth() += fontMetrics().horizontalAdvance(words) - fontMetrics().horizontalAdvance(text());
        return hint;
    }

    QString m_name;
};

// The characters a menu keeps showing of its entry however narrow its block.
constexpr int kMenuShortestContents = 8;

// Identifies a row for comparison: `from` for a single field, `from|to` for a pair of dates. A row
// that gains or loses its end date thus counts as changed although its id stays the same. rowIds()
// relies on the bar to get the id back.
QString rowSignature(const SettlementFieldRow &row)
{
    return row.endDate ? row.id() + u'|' + row.endDate->key : row.id();
}

} // namespace

// The block is copied, so the view does not depend on the caller's template. m_content must stay
// declared before m_rowsLayout in the class, since members are initialised in that order and the
// layout is built on the content widget.
SettlementBlockView::SettlementBlockView(const TemplateBlock &block, SettlementTabViewModel &model,
                                         const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_block(block), m_model(model), m_screen(screen), m_header(new BlockHeading(block.name, this)),
      m_content(new QWidget(this)), m_rowsLayout(new QVBoxLayout(m_content))
{
    // Set before the heading is registered, because the heading's test id is built from
    // objectName().
    setObjectName(QStringLiteral("matter.settlement.block.") + block.id);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
    layout->setSpacing(0);

    // Created open, whatever the template's own collapsed flag says.
    m_header->setAutoRaise(true);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Matches the initial m_expanded of true, as setExpanded() is not called during construction.
    m_header->setArrowType(Qt::DownArrow);
    QFont headline = DesignTokens::font(TypeToken::headline, m_header->font());
    headline.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    m_header->setFont(headline);
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    TestRegisteredModifier::attach(
        m_header, objectName() + QStringLiteral(".heading"), TestControlKind::button,
        [header = m_header] { header->click(); }, &m_screen.controls);
    layout->addWidget(m_header);

    m_rowsLayout->setContentsMargins(
        DesignTokens::margins(SpaceToken::space0, SpaceToken::space050, SpaceToken::space0, SpaceToken::space0));
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->addWidget(m_content);

    m_model.matter().onChanged(OpenMatter::Change::formData, this, [this] { refresh(); });
    // m_rowSignature is still empty here, so the first refresh builds the rows if the block has
    // any.
    refresh();
}

// Hides the rows without removing them: they go on being refreshed while collapsed, and opening
// the block needs no rebuild.
void SettlementBlockView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

// The help toggles' symbols are drawn in the appearance's colours.
void SettlementBlockView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// remove() returns false when the key was not in the set, and then it is inserted. Help does not
// enter into the row signature, so the refresh() that follows keeps the rows and lets the
// refreshers show or hide the text.
void SettlementBlockView::toggleHelp(const QString &key)
{
    if (!m_expandedHelpKeys.remove(key))
        m_expandedHelpKeys.insert(key);
    refresh();
}

QStringList SettlementBlockView::rowIds() const
{
    QStringList ids;
    // The part before the first bar is the row's id, so `from|to` gives `from`; an entry without a
    // bar comes back whole.
    for (const QString &signature : m_rowSignature)
        ids.append(signature.section(u'|', 0, 0));
    return ids;
}

// Runs after a change of form data, a palette change or a help toggle. It is cheap to repeat: with
// the same rows, the existing controls just read their values again.
void SettlementBlockView::refresh()
{
    const QList<SettlementFieldRow> rows = SettlementBlocks::fieldRows(m_block, m_model.matter().formData());
    QStringList signature;
    for (const SettlementFieldRow &row : rows)
        signature.append(rowSignature(row));
    // Rebuilding only when the set or order of rows changes keeps the field being typed in, with
    // its focus and cursor, through ordinary edits.
    if (signature != m_rowSignature)
        rebuild(rows);
    m_rowSignature = signature;
    // Runs after any rebuild, because new controls are created without their values. A refresher
    // must not set off another rebuild, which would change this list while it is being walked.
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher();
}

void SettlementBlockView::rebuild(const QList<SettlementFieldRow> &rows)
{
    // The refreshers hold plain pointers to the controls of the old rows, so they have to go
    // before those rows are deleted, and before makeRow() adds the new ones.
    m_refreshers.clear();
    // Later: the edit that changed the rows may come from a field of this block.
    for (QWidget *widget : std::as_const(m_rowWidgets)) {
        // The old row lives on until the event loop deletes it; hidden, it takes no space in the
        // layout beside its replacement.
        widget->hide();
        widget->deleteLater();
    }
    m_rowWidgets.clear();
    for (const SettlementFieldRow &row : rows) {
        QWidget *widget = makeRow(row, m_content);
        m_rowsLayout->addWidget(widget);
        m_rowWidgets.append(widget);
    }
}

// A row with an end date is built as two date columns without looking at the field types; other
// rows go through makeColumn().
QWidget *SettlementBlockView::makeRow(const SettlementFieldRow &row, QWidget *parent)
{
    if (!row.endDate)
        return makeColumn(row.field, parent);
    // From and to side by side, the one under the other where the block is too narrow for both.
    auto *pair = new QWidget(parent);
    auto *layout = new FlowLayout(DesignTokens::spacing(SpaceToken::space200), pair);
    layout->addWidget(dateColumn(row.field, pair));
    layout->addWidget(dateColumn(*row.endDate, pair));
    return pair;
}

QWidget *SettlementBlockView::makeColumn(const TemplateField &field, QWidget *parent)
{
    switch (SettlementBlocks::column(field.type)) {
    case SettlementFieldColumn::date:
        return dateColumn(field, parent);
    case SettlementFieldColumn::checkbox:
        return checkboxColumn(field, parent);
    case SettlementFieldColumn::menu:
        return menuColumn(field, parent);
    case SettlementFieldColumn::text:
        // Text is also the fallback: a column kind without a case of its own ends up in
        // textColumn().
        break;
    }
    return textColumn(field, parent);
}

QWidget *SettlementBlockView::textColumn(const TemplateField &field, QWidget *parent)
{
    auto *column = new QWidget(parent);
    QVBoxLayout *layout = stacked(column);
    layout->addWidget(labelLine(field, column));
    QHBoxLayout *line = inputLine(layout);
    // Numbers and amounts get a capped width and a stretch at the end of the line. Other text
    // takes stretch factor 1 and fills the line.
    const bool narrow = field.type == TemplateFieldType::number || field.type == TemplateFieldType::currency;
    SettlementTabViewModel &model = m_model;
    // The lambdas run long after `field` is gone, since it belongs to the list of rows that
    // refresh() drops on return. They therefore keep a copy of the key, and a reference to the
    // longer-lived model.
    const QString key = field.key;
    SettlementFieldChrome *chrome =
        SettlementControls::textField(SettlementControls::kFieldPrefix + key, 0, m_screen.controls, column,
                                      [&model, key](const QString &text) { model.setText(key, text); });
    if (narrow)
        chrome->setWidest(DesignTokens::size(SizeToken::settlementField));
    line->addWidget(chrome, narrow ? 0 : 1);
    QLineEdit *edit = chrome->field();
    m_refreshers.append([edit, &model, key] { SettlementControls::showText(edit, model.text(key)); });
    if (key == SettlementBlocks::kWaterPriceKey) {
        // Created without a title, because the price in it depends on the form data; the refresher
        // below writes it.
        QPushButton *fill =
            SettlementControls::linkButton(QString(), QStringLiteral("matter.settlement.fill_water_price"),
                                           m_screen.controls, column, [&model] { model.fillWaterPrice(); });
        fill->setToolTip(QStringLiteral("Sydney Water drinking-water usage price scheduled for the settlement date"));
        line->addWidget(fill);
        // Without a scheduled price the link is hidden and keeps its old title, which is replaced
        // before it is shown again.
        m_refreshers.append([fill, &model] {
            const auto price = SettlementBlocks::scheduledWaterPrice(model.matter().formData());
            if (price)
                fill->setText(QStringLiteral("Use $") + formatDecimal(*price, 2, false));
            fill->setVisible(price.has_value());
        });
    }
    // Added after the link, so that the link stays next to the field and the spare width goes to
    // the right of both.
    if (narrow)
        line->addStretch();
    if (QLabel *help = helpLine(field, column))
        layout->addWidget(help);
    return column;
}

QWidget *SettlementBlockView::dateColumn(const TemplateField &field, QWidget *parent)
{
    auto *column = new QWidget(parent);
    QVBoxLayout *layout = stacked(column);
    // Held at the top by a closing stretch rather than by the layout's alignment, which would give the line
    // below the height of one line of its controls even where they wrap.
    layout->setAlignment({});
    layout->addWidget(labelLine(field, column));
    // The chip and the link that fills it side by side, the link under the chip where the block is too
    // narrow for both.
    auto *lineHolder = new FlowLine(DesignTokens::spacing(SpaceToken::space050), column);
    FlowLayout *line = lineHolder->flow();
    layout->addWidget(lineHolder);
    SettlementTabViewModel &model = m_model;
    const QString key = field.key;
    CalendarDateChip *chip = SettlementControls::dateChip(model, key, m_screen, lineHolder);
    line->addWidget(chip);
    // The chip has no value to set: its model reads the date through a callback, and this signal
    // prompts a new reading.
    m_refreshers.append([chipModel = chip->model()] { emit chipModel->dateChanged(); });
    if (key == SettlementBlocks::kRatesStartKey) {
        QPushButton *fill =
            SettlementControls::linkButton(QStringLiteral("Use rating year (1 Jul \u2013 30 Jun)"),
                                           QStringLiteral("matter.settlement.fill_rating_year"), m_screen.controls,
                                           lineHolder, [&model] { model.fillRatingYear(); });
        // As high as the chip, its words level with the chip's while they share a line.
        fill->setMinimumHeight(chip->sizeHint().height());
        line->addWidget(fill);
        // The rating year is derived from the form data, so the link is checked on every refresh.
        // Without a rating year it stays visible but disabled, and its tool tip says what is
        // needed first.
        m_refreshers.append([fill, &model] {
            const bool dated = SettlementBlocks::ratingYear(model.matter().formData()).has_value();
            fill->setEnabled(dated);
            fill->setToolTip(dated ? QStringLiteral("Fill the council rating year containing the settlement date")
                                   : QStringLiteral("Enter the settlement date first"));
        });
    }
    if (QLabel *help = helpLine(field, column))
        layout->addWidget(help);
    layout->addStretch();
    return column;
}

QWidget *SettlementBlockView::checkboxColumn(const TemplateField &field, QWidget *parent)
{
    auto *column = new QWidget(parent);
    QVBoxLayout *layout = stacked(column);
    auto *box = new QCheckBox(column);
    // Set before checkLine(), which copies the box's font to the words.
    box->setFont(DesignTokens::font(TypeToken::caption, box->font()));
    SettlementTabViewModel &model = m_model;
    const QString key = field.key;
    // The click has already flipped the box, so it is set again from the model in case the model
    // holds something else. `box` is still valid at that point even if the tick changed the rows,
    // because rebuild() defers deletion.
    connect(box, &QCheckBox::clicked, column, [&model, key, box](bool ticked) {
        model.setTicked(key, ticked);
        box->setChecked(model.isTicked(key));
    });
    TestRegisteredModifier::attach(
        box, SettlementControls::kFieldPrefix + key, TestControlKind::button, [box] { box->click(); },
        &m_screen.controls);
    m_refreshers.append([box, &model, key] { box->setChecked(model.isTicked(key)); });
    // The box brings its own words, so its line goes in as the lead in place of a caption, and a
    // help toggle can still follow it.
    layout->addWidget(labelLine(field, column, SettlementControls::checkLine(box, field.label, column)));
    if (QLabel *help = helpLine(field, column))
        layout->addWidget(help);
    return column;
}

QWidget *SettlementBlockView::menuColumn(const TemplateField &field, QWidget *parent)
{
    auto *column = new QWidget(parent);
    QVBoxLayout *layout = stacked(column);
    layout->addWidget(labelLine(field, column));
    auto *menu = new QComboBox(column);
    // As wide as a field where the block has room, narrower (its entries cut short) where it has not.
    menu->setMaximumWidth(DesignTokens::size(SizeToken::settlementField));
    // Takes the width hint from the minimum contents length, here eight characters, instead of
    // from the longest option, so a long option cannot force the block wider.
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(kMenuShortestContents);
    // The dash stands for no choice: its data is empty text, so picking it writes empty text to
    // the model, and the refresher selects it when the model returns empty text.
    menu->addItem(QStringLiteral("\u2014"), QString());
    for (const QString &option : field.options.value_or(QStringList{}))
        menu->addItem(option, option);
    SettlementTabViewModel &model = m_model;
    const QString key = field.key;
    // activated() reports a choice by the user and not a setCurrentIndex(), so the refresher below
    // does not write back to the model.
    connect(menu, &QComboBox::activated, column,
            [&model, key, menu](int index) { model.setText(key, menu->itemData(index).toString()); });
    TestRegisteredModifier::attach(
        menu, SettlementControls::kFieldPrefix + key, TestControlKind::button, [menu] { menu->showPopup(); },
        &m_screen.controls);
    // A stored value that is not among the options leaves no entry chosen.
    m_refreshers.append([menu, &model, key] { menu->setCurrentIndex(menu->findData(model.text(key))); });
    layout->addWidget(menu);
    if (QLabel *help = helpLine(field, column))
        layout->addWidget(help);
    return column;
}

// With a `lead`, that widget replaces the caption and moves under the new line. A toggle is added
// just for help that foldsHelp() accepts; helpLine() makes the same test, so a folded text has a
// toggle to open it.
QWidget *SettlementBlockView::labelLine(const TemplateField &field, QWidget *parent, QWidget *lead)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    if (lead) {
        lead->setParent(line);
        layout->addWidget(lead);
    } else {
        layout->addWidget(SettlementControls::caption(field.label, line));
    }
    const std::optional<QString> help = SettlementBlocks::helpText(field);
    if (help && SettlementBlocks::foldsHelp(*help)) {
        auto *toggle = new QToolButton(line);
        toggle->setAutoRaise(true);
        toggle->setCursor(Qt::PointingHandCursor);
        const QString key = field.key;
        const QString label = field.label;
        // The symbol is made as high as a line of caption text, to match the label beside it.
        const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, toggle->font())).height();
        connect(toggle, &QToolButton::clicked, this, [this, key] { toggleHelp(key); });
        TestRegisteredModifier::attach(
            toggle, QStringLiteral("matter.settlement.help_toggle.") + key, TestControlKind::button,
            [this, key] { toggleHelp(key); }, &m_screen.controls);
        // Symbol, tint and tool tip are all worked out here rather than at creation, so one path
        // serves both the toggling and a palette change. It captures `this` because the open keys
        // live in the view, not in the model.
        m_refreshers.append([this, toggle, key, label, extent] {
            const bool open = m_expandedHelpKeys.contains(key);
            const QColor tint = DesignTokens::color(open ? ColorToken::accent : ColorToken::secondary);
            toggle->setIcon(QIcon(
                SymbolIcons::tintedPixmap(open ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle"),
                                          extent, tint, toggle->devicePixelRatioF())));
            toggle->setToolTip(open ? QStringLiteral("Hide explanation") : QStringLiteral("Show explanation"));
            // The tool tips read the same on all these toggles, so the description adds the
            // field's label to tell them apart.
            toggle->setAccessibleDescription(
                (open ? QStringLiteral("Hide explanation for ") : QStringLiteral("Show explanation for ")) + label);
        });
        layout->addWidget(toggle);
    }
    layout->addStretch();
    return line;
}

// Returns null for a field without help, so callers test the result before adding it.
QLabel *SettlementBlockView::helpLine(const TemplateField &field, QWidget *parent)
{
    const std::optional<QString> help = SettlementBlocks::helpText(field);
    if (!help)
        return nullptr;
    QLabel *line = SettlementControls::note(*help, parent);
    line->setObjectName(QStringLiteral("matter.settlement.help.") + field.key);
    if (SettlementBlocks::foldsHelp(*help)) {
        const QString key = field.key;
        // A folded text follows the set of open keys. Shorter help gets no refresher and simply
        // stays visible.
        m_refreshers.append([this, line, key] { line->setVisible(m_expandedHelpKeys.contains(key)); });
    }
    return line;
}
