/*
 * Draws the dashboard's search field and the result panel beneath it, and keeps both in step with
 * a HomeMatterSearch model that holds the query, the selection and the results. Typing, the clear
 * button, the box's keys and focus, and a row's hover or click go to the model; its change signals
 * come back and alter the widgets. rebuild compares a snapshot of the model with the last one and
 * calls fill only when they differ. Rows are pooled: built on demand or ahead of time by
 * makeAhead, then hidden and refilled, so a row's index stays fixed for its life.
 */
#include "ui/home/HomeSearchBlock.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "matters/MatterSearchService.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/SearchField.h"
#include "ui/design/SearchResultFlowModifier.h"
#include "ui/design/SlidingSelectionModifier.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/HomeMatterSearch.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// The panel's box: the control background in a rounded rectangle with a faint outline.
class ResultPanel final : public QFrame
{
public:
    explicit ResultPanel(QWidget *parent) : QFrame(parent) { }

protected:
    // QFrame's own painting is not called, so a frame style set on the panel would not show.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal corner = DesignTokens::radius(RadiusToken::medium);
        QPainterPath shape;
        // The half-pixel inset puts the outline's centre on pixel centres and keeps its full width
        // inside the widget. A panel of 200 by 100 gets a path from 0.5 to 199.5 across and from
        // 0.5 to 99.5 down.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
        painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
        painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.08), 1));
        painter.drawPath(shape);
    }
};

// The keycap hint of the command palette's shortcut, a label only.
class Keycap final : public QLabel
{
public:
    explicit Keycap(QWidget *parent) : QLabel(QStringLiteral("Ctrl+K"), parent)
    {
        setFont(DashboardParts::monospacedFont(TypeToken::caption, font()));
        TextStyles::setForeground(this, DesignTokens::color(ColorToken::secondary));
        setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space025));
        setAccessibleName(QStringLiteral("Command palette: Ctrl+K"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before QLabel paints the text: Qt allows one
            // active painter on a widget at a time, and QLabel opens its own.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal corner = DesignTokens::radius(RadiusToken::extraSmall);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), corner, corner);
            painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.06));
        }
        QLabel::paintEvent(event);
    }
};

// The sizes a row draws its type's symbol at: beside the texts, and small before the type's name.
std::array<int, 2> typeSymbolExtents(const QWidget &block)
{
    // Multiplying before dividing keeps the rounding loss under one pixel: a font height of 17
    // gives 17 and 51 / 4 = 12. ResultRow::show and makeAhead both take their sizes from here, so
    // the shapes prepared ahead are the ones the rows ask for.
    const int height = block.fontMetrics().height();
    return {height, height * 3 / 4};
}

// The matter types' symbols read ahead a part at a time.
constexpr qsizetype kSymbolsAPart = 5;

// Maps the keys the model has a say in, with Return and the keypad's Enter as one. An empty result
// tells eventFilter to leave the key to the line edit.
std::optional<HomeMatterSearch::Key> searchKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        return HomeMatterSearch::Key::down;
    case Qt::Key_Up:
        return HomeMatterSearch::Key::up;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return HomeMatterSearch::Key::enter;
    case Qt::Key_Escape:
        return HomeMatterSearch::Key::escape;
    default:
        return std::nullopt;
    }
}

} // namespace

// One row of the panel, made once and filled again for each result it shows.
class HomeSearchBlock::ResultRow final
{
public:
    // Builds the row's widgets once, with empty texts; show fills them in. The block's panel and
    // model must exist by now, since the callbacks reach the model through `block`. They capture
    // the index and not a result, so they stay right when the row is refilled. The button ends up
    // a child of the panel, which deletes it; this object only points to it.
    ResultRow(HomeSearchBlock &block, int index)
        : m_block(block), m_index(index),
          m_button(new HoverRowButton([&block, index] { block.m_search.setSelectedIndex(index); }, block.m_panel))
    {
        QWidget *row = m_button;
        const QFont base = block.font();
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        m_typeIcon = new QLabel(row);
        // A fixed width keeps the texts of all rows on one left edge, however wide each type's
        // symbol is.
        m_typeIcon->setFixedWidth(DesignTokens::spacing(SpaceToken::space250));
        line->addWidget(m_typeIcon);

        const DashboardParts::Ink secondary{ColorToken::secondary};
        auto *texts = new QVBoxLayout;
        texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
        auto *first = new QHBoxLayout;
        first->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        m_number = DashboardParts::label(QString(), DashboardParts::monospacedFont(TypeToken::caption, base),
                                         DashboardParts::Ink{ColorToken::accentText}, row);
        first->addWidget(m_number);
        m_clients = DashboardParts::label(QString(), DesignTokens::font(TypeToken::body, base, QFont::Medium),
                                          DashboardParts::Ink{ColorToken::primary}, row);
        first->addWidget(m_clients);
        m_badge = DashboardParts::label(QStringLiteral("Finalised"), DesignTokens::font(TypeToken::caption, base),
                                        secondary, row);
        m_badge->setObjectName(QStringLiteral("finalisedBadge"));
        m_badge->setContentsMargins(DesignTokens::margins(SpaceToken::space075, SpaceToken::space0));
        // Qt fills the badge's background from the palette's Window role, so the faded ink goes
        // into that role of a copy, which must be set back on the label to take effect.
        m_badge->setAutoFillBackground(true);
        QPalette fill = m_badge->palette();
        fill.setColor(QPalette::Window, secondary.faded(0.15).color());
        m_badge->setPalette(fill);
        first->addWidget(m_badge);
        first->addStretch(1);
        texts->addLayout(first);
        auto *second = new QHBoxLayout;
        second->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        m_smallIcon = new QLabel(row);
        second->addWidget(m_smallIcon);
        m_type = DashboardParts::label(QString(), DesignTokens::font(TypeToken::caption, base), secondary, row);
        second->addWidget(m_type);
        second->addStretch(1);
        texts->addLayout(second);
        line->addLayout(texts, 1);

        // Lets hover and clicks over the texts and icons reach the button beneath. findChildren
        // sees only what exists when it runs, so a label created after this loop would need the
        // attribute set separately.
        for (QWidget *part : row->findChildren<QWidget *>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(m_button, &QAbstractButton::clicked, &block, [&block, index] { block.m_search.open(index); });
        m_highlight = SlidingSelectionModifier::attach(row, false, block.m_motion);
        m_button->hide(); // until it shows a result
    }

    QAbstractButton *button() const { return m_button; }
    SlidingSelectionModifier *highlight() const { return m_highlight; }

    // Shows `result`; the row flows in unless the results were showing already (`stays`).
    void show(const MatterSearchResult &result, bool stays)
    {
        HomeSearchBlock &block = m_block;
        // m_shownType starts without a value, so the first result draws its symbols even if its
        // type is an empty string. After that the pixmaps are redrawn only when the type differs
        // from the one shown last.
        if (result.matterType != m_shownType) {
            const auto [extent, smallExtent] = typeSymbolExtents(block);
            const qreal ratio = block.devicePixelRatioF();
            const QString symbol = MatterTypeAppearance::defaultSymbolName(result.matterType);
            const QColor typeColor = MatterTypeAppearance::defaultColor(result.matterType, ColorScheme::light);
            m_typeIcon->setPixmap(
                SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::withOpacity(typeColor, 0.7), ratio));
            m_smallIcon->setPixmap(SymbolIcons::tintedPixmap(symbol, smallExtent, typeColor, ratio));
            m_shownType = result.matterType;
        }
        m_number->setText(result.matterNumber);
        m_clients->setText(result.clientNames);
        // A hidden label takes no room in the layout, so without clients the badge moves up next
        // to the number.
        m_clients->setVisible(!result.clientNames.isEmpty());
        m_badge->setVisible(result.isFinalised);
        m_type->setText(result.matterType);
        m_button->setAccessibleName(result.matterNumber + QLatin1Char(' ') + result.clientNames + QLatin1Char(' ')
                                    + result.matterType);
        // followHighlight touches only rows that show a result, so a row coming back from hiding
        // may still carry an old mark and has to be set here.
        m_highlight->setSelected(m_index == block.m_search.selectedIndex());
        // The identifier contains the matter number, so a row given another matter must be
        // registered anew: going from A-1 to A-2 drops dashboard.search_result.A-1 before
        // dashboard.search_result.A-2 is attached. The second test covers the first use and a
        // registration that has been destroyed in the meantime.
        if (result.matterNumber != m_registeredNumber || !m_registration) {
            delete m_registration;
            const int index = m_index;
            m_registration = TestRegisteredModifier::attach(
                m_button, QStringLiteral("dashboard.search_result.") + result.matterNumber, TestControlKind::button,
                [&block, index] { block.m_search.open(index); }, block.m_controls);
            m_registeredNumber = result.matterNumber;
        }
        // Rows flow in when the results turn visible; a list replaced while they show stays put.
        delete m_entrance;
        // `stays` is given at attach, so each show makes a new modifier in place of the one just
        // deleted. The row's index goes with it.
        m_entrance = SearchResultFlowModifier::attach(m_button, m_index, stays, block.m_motion);
        m_entrance->setResultVisible(block.m_search.resultsVisible());
        // Shown last, so a row that was hidden never appears with the previous result's texts.
        m_button->show();
    }

private:
    HomeSearchBlock &m_block;
    // The row's place in the pool and also the index of its result in the model; the two must stay
    // equal for hovering, opening and highlighting to hit the right matter.
    const int m_index;
    HoverRowButton *m_button;
    QLabel *m_typeIcon = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_clients = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_smallIcon = nullptr;
    QLabel *m_type = nullptr;
    SlidingSelectionModifier *m_highlight = nullptr;
    // Both pointers clear themselves when their object is destroyed, so the deletes in show cannot
    // hit an object that is already gone.
    QPointer<SearchResultFlowModifier> m_entrance;
    QPointer<TestRegisteredModifier> m_registration;
    std::optional<QString> m_shownType; // the type the symbols were drawn for
    // The matter number that the current registration's identifier was built from.
    QString m_registeredNumber;
};

// The model and the motion preference are kept by reference and must outlive this widget. Members
// are initialised in the order the header declares them, which matters here: m_box and m_clear are
// read from m_field, and m_panelLayout is installed on m_panel.
HomeSearchBlock::HomeSearchBlock(HomeMatterSearch &search, const MotionPreference &motion,
                                 TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_search(search), m_motion(motion), m_controls(controls),
      m_field(new SearchField(QStringLiteral("Search matters..."), QStringLiteral("Search matters"), this)),
      m_row(new QHBoxLayout), m_box(m_field->lineEdit()), m_clear(m_field->clearButton()),
      m_panel(new ResultPanel(this)), m_panelLayout(new QVBoxLayout(m_panel))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // Appends the keycap after the field's own parts. The cast is unchecked and holds only while
    // SearchField is laid out by a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_field->layout())->addWidget(new Keycap(m_field));
    // The sides get the sum of the two tokens and the top and bottom their difference: tokens of
    // 12 and 2, for instance, would give 14 and 10.
    m_field->layout()->setContentsMargins(
        DesignTokens::spacing(SpaceToken::space150) + DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) - DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) + DesignTokens::spacing(SpaceToken::space025),
        DesignTokens::spacing(SpaceToken::space150) - DesignTokens::spacing(SpaceToken::space025));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_row->addWidget(m_field, 1);
    column->addLayout(m_row);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    column->addWidget(m_panel);

    // The filter sees the box's key presses before the line edit does, which lets the model take
    // Up, Down, Return and Escape first.
    m_box->installEventFilter(this);
    TestRegisteredModifier::attach(
        m_box, QStringLiteral("dashboard.search"), TestControlKind::textField,
        [this] { m_box->setFocus(Qt::OtherFocusReason); }, controls);

    // textEdited reports the user's edits but not setText, so the write-back from queryChanged
    // below does not return to the model as a new query.
    connect(m_box, &QLineEdit::textEdited, &search, &HomeMatterSearch::setQuery);
    connect(m_clear, &QToolButton::clicked, &search, &HomeMatterSearch::clear);
    m_field->registerClearButton(QStringLiteral("dashboard.search.clear"), controls);
    // The text is compared first because setText moves the cursor to the end. While the user types
    // in the middle of a word the box already equals the query and is left alone; a query changed
    // by the model, as by clear, is copied in.
    connect(&search, &HomeMatterSearch::queryChanged, this, [this] {
        if (m_box->text() != m_search.query())
            m_box->setText(m_search.query());
        m_clear->setVisible(!m_search.query().isEmpty());
    });
    connect(&search, &HomeMatterSearch::panelChanged, this, &HomeSearchBlock::rebuild);
    connect(&search, &HomeMatterSearch::selectedIndexChanged, this, &HomeSearchBlock::followHighlight);
    connect(&search, &HomeMatterSearch::focusedChanged, this, &HomeSearchBlock::followFocus);
    // The signals report later changes only, so the clear button and the panel are set here from
    // what the model holds already.
    m_clear->setVisible(!search.query().isEmpty());
    rebuild();
}

HomeSearchBlock::~HomeSearchBlock() = default;

// The block becomes the control's parent and so its owner. The field was added with stretch 1 and
// the control has none, so the field takes the spare width.
void HomeSearchBlock::addToRow(QWidget *control)
{
    control->setParent(this);
    m_row->addWidget(control);
}

QWidget *HomeSearchBlock::panel() const
{
    return m_panel;
}

QString HomeSearchBlock::panelMessage() const
{
    // There is no default case, so the compiler can point out a message added to the enum without
    // a text here. rebuild takes an empty string to mean that rows are to be shown.
    switch (m_search.message()) {
    case HomeMatterSearch::Message::indexing:
        return QString::fromUtf8(HomeMatterSearch::kIndexingMessage);
    case HomeMatterSearch::Message::noMatch:
        return QString::fromUtf8(HomeMatterSearch::kNoMatchMessage);
    case HomeMatterSearch::Message::none:
        break;
    }
    return QString();
}

bool HomeSearchBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            // The model's answer becomes the filter's: true consumes the key, false lets the line
            // edit handle it as usual. Focus events are only reported to the model and still go on
            // to the box.
            if (const std::optional<HomeMatterSearch::Key> key = searchKey(press->key()))
                return m_search.handleKey(*key);
        } else if (event->type() == QEvent::FocusIn) {
            m_search.setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_search.setFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomeSearchBlock::followFocus()
{
    // The box is changed only where it disagrees with the model. When the change began with the
    // box's own focus event the two already agree, so setFocused and setFocus do not call each
    // other in a circle.
    if (m_search.focused() && !m_box->hasFocus())
        m_box->setFocus(Qt::OtherFocusReason);
    else if (!m_search.focused() && m_box->hasFocus())
        m_box->clearFocus();
}

void HomeSearchBlock::followHighlight()
{
    // m_rows holds the buttons of the first rows of the pool in the same order, so one index
    // serves both lists. A selected index that matches no row leaves them all unmarked.
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_resultRows.at(size_t(row))->highlight()->setSelected(row == m_search.selectedIndex());
}

// Does one part per call and remembers where it stopped, so the caller repeats it until it returns
// false. With an empty pool and 12 symbols, the first call makes the rows, and the next three
// reach symbols 5, 10 and 12, the last returning false.
bool HomeSearchBlock::makeAhead()
{
    if (m_resultRows.size() < size_t(MatterSearchService::kMaximumSearchResults)) {
        // All missing rows are made in one part. Polishing applies the style now, which Qt would
        // otherwise put off until the row is first shown.
        while (m_resultRows.size() < size_t(MatterSearchService::kMaximumSearchResults))
            addRow().button()->ensurePolished();
        return true;
    }
    const QStringList symbols = MatterTypeAppearance::defaultSymbolNames();
    const qreal ratio = devicePixelRatioF();
    // `end` is worked out once, before the counter moves. Computed afresh on each pass it would
    // run ahead of the counter, and one call would go through the whole list.
    for (const qsizetype end = std::min(symbols.size(), m_symbolsAhead + kSymbolsAPart); m_symbolsAhead < end;
         ++m_symbolsAhead) {
        for (const int extent : typeSymbolExtents(*this))
            SymbolIcons::prepareShape(symbols.at(m_symbolsAhead), extent, ratio);
    }
    return m_symbolsAhead < symbols.size();
}

HomeSearchBlock::ResultRow &HomeSearchBlock::addRow()
{
    // The index is the pool's size before the row goes in, so the first row gets 0. The vector
    // holds pointers, so its growth does not move the rows, and references to them stay valid.
    m_resultRows.push_back(std::make_unique<ResultRow>(*this, int(m_resultRows.size())));
    m_panelLayout->addWidget(m_resultRows.back()->button());
    return *m_resultRows.back();
}

void HomeSearchBlock::rebuild()
{
    // Exchanged before the early return below, so the flag follows every rebuild, including those
    // that draw nothing; wasVisible is the state at the previous one.
    const bool wasVisible = std::exchange(m_wasVisible, m_search.resultsVisible());
    const QString message = panelMessage();
    // A message takes precedence: while there is one, the results count as empty and fill shows no
    // rows.
    const QList<MatterSearchResult> results = message.isEmpty() ? m_search.results() : QList<MatterSearchResult>();
    // The selection is left out of the snapshot, since followHighlight handles a move of the mark
    // without a rebuild. m_shown has no value before the first call, so that call goes through to
    // fill.
    const Shown shown{m_search.panelVisible(), message, results, m_search.resultsVisible()};
    // The panel is asked again on every key; only what changed is drawn again.
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A row shown lays out the panel and every shown widget around it there and then, as any widget
    // shown does: the panel's layout is held while its content is set, then all are laid out once,
    // as showing one row would, before the next paint.
    m_panelLayout->setEnabled(false);
    fill(shown, wasVisible);
    m_panelLayout->setEnabled(true);
    // Sizes cached before the layout was held may no longer fit the new content, so they are
    // dropped before anything is activated.
    m_panelLayout->invalidate();
    m_panel->setVisible(shown.panel);
    // Works outwards from the panel through its parents, and ends at a widget that is hidden or
    // has no layout, or after the window itself. When the panel has just been hidden, or the block
    // is not on screen yet, the body does not run.
    for (QWidget *widget = m_panel; widget && widget->isVisible() && widget->layout();
         widget = widget->parentWidget()) {
        widget->layout()->activate();
        if (widget->isWindow())
            break;
    }
}

void HomeSearchBlock::fill(const Shown &shown, bool wasVisible)
{
    // Deletion waits for the event loop, so the old line is hidden at once to take no room beside
    // the new content until then.
    if (m_messageLine) {
        m_messageLine->hide();
        m_messageLine->deleteLater();
        m_messageLine = nullptr;
    }
    const QList<MatterSearchResult> &results = shown.results;
    // Hides the rows that will not be refilled. With 10 rows in the pool and 3 results, rows 3 to
    // 9 go; with a message the results are empty, and with the panel closed the start is 0, so all
    // of them go.
    for (size_t index = shown.panel ? size_t(results.size()) : 0; index < m_resultRows.size(); ++index)
        m_resultRows.at(index)->button()->hide();
    // Cleared before the early returns, so rows() is empty while the panel is closed or shows a
    // message.
    m_rows.clear();
    if (!shown.panel)
        return;
    const QString &message = shown.message;

    if (!message.isEmpty()) {
        const DashboardParts::Ink secondary{ColorToken::secondary};
        auto *line = new QWidget(m_panel);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        // This stretch and its equal at the end centre the spinner and the text between them.
        row->addStretch(1);
        if (m_search.message() == HomeMatterSearch::Message::indexing)
            row->addWidget(new BusySpinner(fontMetrics().height(), line));
        auto *text = DashboardParts::label(message, DesignTokens::font(TypeToken::caption, font()), secondary, line);
        text->setObjectName(QStringLiteral("panelMessage"));
        row->addWidget(text);
        row->addStretch(1);
        // Pooled rows stay in the layout while hidden, so the line goes in at the top and not
        // after them.
        m_panelLayout->insertWidget(0, line);
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        line->show();
        m_messageLine = line;
        return;
    }

    for (int index = 0; index < results.size(); ++index) {
        // The index rises one at a time from 0, so when the pool runs out the row that addRow
        // appends has exactly this index.
        ResultRow &row = size_t(index) < m_resultRows.size() ? *m_resultRows.at(size_t(index)) : addRow();
        // The rows stay put only if the results were visible at the last rebuild and still are.
        // Results that have just turned visible give true and false, so their rows flow in.
        row.show(results.at(index), m_search.resultsVisible() && wasVisible);
        m_rows.append(row.button());
    }
}
