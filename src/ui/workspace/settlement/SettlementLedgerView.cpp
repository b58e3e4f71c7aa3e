#include "ui/workspace/settlement/SettlementLedgerView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/FocusedField.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/SettlementControls.h"
#include "ui/workspace/settlement/SettlementDisplay.h"
#include "ui/workspace/settlement/SettlementStatementLines.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using SettlementStatementLines::Line;

constexpr int kVendorWidth = 80;
constexpr int kPurchaserWidth = 90;

QLabel *styled(QLabel *label, TypeToken size, QFont::Weight weight, ColorToken color)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(size, label->font(), weight));
    SettlementControls::tintText(label, color);
    return label;
}

QLabel *textLabel(const QString &text, TypeToken size, QFont::Weight weight, ColorToken color, QWidget *parent)
{
    return styled(new QLabel(text, parent), size, weight, color);
}

// A figure's label: on one line where the column has room for it, wrapped rather than widening
// the column where it has not.
QLabel *figureLabel(const QString &text, QFont::Weight weight, ColorToken color, QWidget *parent)
{
    return styled(new SettlementControls::WrappingLabel(text, parent), TypeToken::caption, weight, color);
}

// An amount cell of `row` in `column`: the money text of a two-place amount, or the placeholder;
// never cut or wrapped.
QLabel *amountCell(const std::optional<QString> &amount, LedgerColumn column, QFont::Weight weight,
                   SettlementFigureRow *row)
{
    QLabel *cell =
        textLabel(amount ? SettlementDisplay::statementAmountText(*amount) : SettlementStatementLines::kPlaceholder,
                  TypeToken::caption, weight, amount ? ColorToken::primary : ColorToken::secondary, row);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addCell(cell, column);
    return cell;
}

// A small orange symbol beside a figure's label.
QLabel *mark(const QString &symbol, const QString &toolTip, const QString &accessibleName, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, icon->font())).height();
    SettlementControls::followPalette(icon, [symbol, extent](QWidget *widget) {
        static_cast<QLabel *>(widget)->setPixmap(SymbolIcons::tintedPixmap(
            symbol, extent, DesignTokens::color(ColorToken::systemOrange), widget->devicePixelRatioF()));
    });
    icon->setToolTip(toolTip);
    icon->setAccessibleName(accessibleName);
    return icon;
}

QHBoxLayout *rowLayout(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    SettlementControls::followPalette(line, [](QWidget *widget) {
        const QPalette palette = QApplication::palette();
        QPalette own = widget->palette();
        own.setColor(QPalette::WindowText,
                     DesignTokens::withOpacity(
                         DesignTokens::color(ColorToken::primary, DesignTokens::schemeOf(palette), palette), 0.12));
        widget->setPalette(own);
    });
    return line;
}

// A figure row of the statement: the label with its marks, the Vendor and the Purchaser cells, and
// the explanation under them.
QWidget *statementRow(const Line &line, const LedgerColumnWidths &narrowest, QWidget *parent)
{
    const QFont::Weight weight = line.semibold ? QFont::DemiBold : QFont::Normal;
    auto *row = new SettlementFigureRow(narrowest, parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    QHBoxLayout *figures = rowLayout(DesignTokens::spacing(SpaceToken::space075));
    QHBoxLayout *labelBlock = rowLayout(DesignTokens::spacing(SpaceToken::space050));
    labelBlock->addWidget(figureLabel(line.label, weight, ColorToken::primary, row));
    if (line.overridden)
        labelBlock->addWidget(mark(QStringLiteral("pencil.circle.fill"),
                                   QStringLiteral("Overridden from computed value"),
                                   QStringLiteral("Overridden from the computed value"), row));
    if (line.drifted)
        labelBlock->addWidget(mark(QStringLiteral("exclamationmark.triangle.fill"), line.driftHelp,
                                   QStringLiteral("Figure has drifted \u2014 re-check"), row));
    labelBlock->addStretch(1);
    figures->addLayout(labelBlock, 1);
    figures->addWidget(amountCell(line.vendor, LedgerColumn::vendor, weight, row));
    figures->addWidget(amountCell(line.purchaser, LedgerColumn::purchaser, weight, row));
    column->addLayout(figures);
    if (!line.explanation.isEmpty()) {
        QLabel *explanation =
            textLabel(line.explanation, TypeToken::caption, QFont::Normal, ColorToken::secondary, row);
        explanation->setWordWrap(true);
        // At most two lines.
        explanation->setMaximumHeight(2 * QFontMetrics(explanation->font()).lineSpacing());
        column->addWidget(explanation);
    }
    return row;
}

QWidget *headingRow(const LedgerColumnWidths &narrowest, QWidget *parent)
{
    auto *row = new SettlementFigureRow(narrowest, parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space075));
    row->setLayout(layout);
    layout->addStretch(1);
    for (const auto &[title, column] : {std::pair{QStringLiteral("Vendor"), LedgerColumn::vendor},
                                        std::pair{QStringLiteral("Purchaser"), LedgerColumn::purchaser}}) {
        QLabel *heading = textLabel(title, TypeToken::caption, QFont::DemiBold, ColorToken::secondary, row);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addCell(heading, column);
        layout->addWidget(heading);
    }
    return row;
}

QWidget *dateLine(const SettlementSnapshot &snapshot, QWidget *parent)
{
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space050));
    line->setLayout(layout);
    auto *icon = new QLabel(line);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, icon->font())).height();
    SettlementControls::followPalette(icon, [extent](QWidget *widget) {
        static_cast<QLabel *>(widget)->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("calendar"), extent,
                                                                           DesignTokens::color(ColorToken::secondary),
                                                                           widget->devicePixelRatioF()));
    });
    layout->addWidget(icon);
    QLabel *text = textLabel(SettlementDisplay::settlementDateText(snapshot.settlementDate.toString()),
                             TypeToken::caption, QFont::Normal, ColorToken::secondary, line);
    text->setObjectName(QStringLiteral("matter.settlement.ledger.date"));
    layout->addWidget(text);
    layout->addStretch(1);
    return line;
}

// A disbursement: its label (with the overridden mark) over the payee, then the two cells.
QWidget *disbursementRow(const SettlementStatementLines::Disbursement &item, const LedgerColumnWidths &narrowest,
                         QWidget *parent)
{
    auto *row = new SettlementFigureRow(narrowest, parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space075));
    row->setLayout(layout);
    auto *labelBlock = new QVBoxLayout;
    labelBlock->setSpacing(0);
    QHBoxLayout *title = rowLayout(DesignTokens::spacing(SpaceToken::space050));
    title->addWidget(figureLabel(item.label, QFont::Normal, ColorToken::primary, row));
    if (item.overridden)
        title->addWidget(mark(QStringLiteral("pencil.circle.fill"),
                              QStringLiteral("Overridden from the scheduled amount"), QString(), row));
    title->addStretch(1);
    labelBlock->addLayout(title);
    labelBlock->addWidget(figureLabel(item.payee, QFont::Normal, ColorToken::secondary, row));
    layout->addLayout(labelBlock, 1);
    layout->addWidget(amountCell(item.vendor, LedgerColumn::vendor, QFont::Normal, row));
    layout->addWidget(amountCell(item.purchaser, LedgerColumn::purchaser, QFont::Normal, row));
    return row;
}

QWidget *interestRow(const SettlementStatementLines::Interest &interest, const LedgerColumnWidths &narrowest,
                     QWidget *parent)
{
    auto *row = new SettlementFigureRow(narrowest, parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space075));
    row->setLayout(layout);
    auto *labelBlock = new QVBoxLayout;
    labelBlock->setSpacing(0);
    QHBoxLayout *title = rowLayout(DesignTokens::spacing(SpaceToken::space050));
    title->addWidget(
        figureLabel(QStringLiteral("Default interest (late settlement)"), QFont::Normal, ColorToken::primary, row));
    if (interest.overridden)
        title->addWidget(mark(QStringLiteral("pencil.circle.fill"),
                              QStringLiteral("Overridden from the computed interest"), QString(), row));
    title->addStretch(1);
    labelBlock->addLayout(title);
    labelBlock->addWidget(figureLabel(interest.caption, QFont::Normal, ColorToken::secondary, row));
    layout->addLayout(labelBlock, 1);
    QLabel *amount = textLabel(interest.amount, TypeToken::caption, QFont::Normal, ColorToken::primary, row);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addCell(amount, LedgerColumn::purchaser);
    layout->addWidget(amount);
    return row;
}

QWidget *disbursementsBlock(const SettlementSnapshot &snapshot, const LedgerColumnWidths &narrowest, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("matter.settlement.ledger.disbursements"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    column->addWidget(divider(block));
    column->addWidget(textLabel(QStringLiteral("Disbursements & withholding"), TypeToken::caption, QFont::DemiBold,
                                ColorToken::secondary, block));
    column->addSpacing(DesignTokens::spacing(SpaceToken::space025));
    for (const SettlementStatementLines::Disbursement &item : SettlementStatementLines::disbursements(snapshot))
        column->addWidget(disbursementRow(item, narrowest, block));
    if (const auto interest = SettlementStatementLines::defaultInterest(snapshot))
        column->addWidget(interestRow(*interest, narrowest, block));
    return block;
}

QWidget *balanceLine(const SettlementSnapshot &snapshot, QWidget *parent)
{
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space100));
    layout->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0, 0);
    line->setLayout(layout);
    // The title wraps in a narrow column; the amount keeps every digit.
    QLabel *title =
        styled(new SettlementControls::WrappingLabel(SettlementStatementLines::balanceTitle(snapshot), line),
               TypeToken::callout, QFont::DemiBold, ColorToken::primary);
    title->setObjectName(QStringLiteral("matter.settlement.ledger.balance_title"));
    layout->addWidget(title);
    layout->addStretch(1);
    QLabel *amount =
        textLabel(SettlementDisplay::statementAmountText(SettlementStatementLines::balanceAmount(snapshot)),
                  TypeToken::callout, QFont::DemiBold, ColorToken::primary, line);
    amount->setObjectName(QStringLiteral("matter.settlement.ledger.balance"));
    layout->addWidget(amount);
    return line;
}

} // namespace

SettlementFigureRow::SettlementFigureRow(const LedgerColumnWidths &narrowest, QWidget *parent)
    : QWidget(parent), m_narrowest(narrowest)
{ }

void SettlementFigureRow::addCell(QLabel *cell, LedgerColumn column)
{
    m_cells.append({cell, column});
}

QSize SettlementFigureRow::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    for (const auto &[cell, column] : m_cells)
        least.rwidth() -= cell->minimumWidth() - m_narrowest.of(column);
    return least;
}

int SettlementFigureRow::widthFor(const LedgerColumnWidths &widths) const
{
    int needed = minimumSizeHint().width();
    for (const auto &[cell, column] : m_cells)
        needed += widths.of(column) - m_narrowest.of(column);
    return needed;
}

void SettlementFigureRow::setColumnWidths(const LedgerColumnWidths &widths)
{
    if (std::all_of(m_cells.cbegin(), m_cells.cend(),
                    [&widths](const auto &cell) { return cell.first->minimumWidth() == widths.of(cell.second); }))
        return;
    for (const auto &[cell, column] : m_cells)
        cell->setFixedWidth(widths.of(column));
    // The row's layouts and those around it forget the sizes they worked out: its labels may now
    // wrap onto more lines or fewer.
    for (QLayout *layout : findChildren<QLayout *>())
        layout->invalidate();
    updateGeometry();
    if (auto *hoverRow = qobject_cast<SettlementHoverRow *>(parentWidget()))
        hoverRow->updateGeometry();
}

SettlementHoverRow::SettlementHoverRow(QWidget *content, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Sized like the ledger's other rows: a narrow ledger wraps the label, and the row is then
    // narrower and taller than it asks to be.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    // The hover background reaches a small step beyond the row's content on the left and the right.
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space0));
    layout->addWidget(content);
}

QSize SettlementHoverRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize SettlementHoverRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SettlementHoverRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    const QColor primary = DesignTokens::color(ColorToken::primary, DesignTokens::schemeOf(palette), palette);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), DesignTokens::radius(RadiusToken::extraSmall),
                         DesignTokens::radius(RadiusToken::extraSmall));
    if (m_hovered)
        painter.fillPath(shape, DesignTokens::withOpacity(primary, 0.06));
    if (hasFocus()) {
        painter.setPen(QPen(DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette), 1));
        painter.drawPath(shape);
    }
}

void SettlementHoverRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SettlementHoverRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

SettlementLedgerView::SettlementLedgerView(SettlementTabViewModel &model, TestControlRegistry &controls,
                                           QWidget *parent)
    : QWidget(parent), m_model(model), m_controls(controls), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("matter.settlement.ledger"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void SettlementLedgerView::setSnapshot(const SettlementSnapshot &snapshot)
{
    if (m_content && snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    rebuild();
}

QStringList SettlementLedgerView::shownTexts() const
{
    QStringList texts;
    if (!m_content)
        return texts;
    for (const QLabel *label : m_content->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

void SettlementLedgerView::rebuild()
{
    m_rows.clear();
    // The row that opened the override sheet has the focus again when the sheet closes, and the rows
    // drawn anew are read where the old ones were.
    const FocusedField focused = FocusedField::on(m_content);
    QWidget *const stopBefore = m_content ? FocusOrder::stopBefore(m_content) : nullptr;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    column->addWidget(dateLine(m_snapshot, m_content));
    column->addWidget(divider(m_content));
    column->addWidget(headingRow(m_narrowest, m_content));
    for (const Line &line : SettlementStatementLines::headLines(m_snapshot))
        column->addWidget(statementRow(line, m_narrowest, m_content));
    for (const Line &line : SettlementStatementLines::adjustmentLines(m_snapshot)) {
        auto *row = new SettlementHoverRow(statementRow(line, m_narrowest, nullptr), m_content);
        row->setToolTip(QStringLiteral("Click to override the ") + line.label + QStringLiteral(" figure"));
        const QString key = line.key;
        connect(row, &QAbstractButton::clicked, this, [this, key] { chooseRow(key); });
        TestRegisteredModifier::attach(
            row, kRowPrefix + key, TestControlKind::button, [this, key] { chooseRow(key); }, &m_controls);
        m_rows.insert(key, row);
        column->addWidget(row);
    }
    column->addWidget(divider(m_content));
    column->addWidget(statementRow(SettlementStatementLines::totalsLine(m_snapshot), m_narrowest, m_content));
    if (SettlementStatementLines::showsDisbursements(m_snapshot))
        column->addWidget(disbursementsBlock(m_snapshot, m_narrowest, m_content));
    column->addWidget(balanceLine(m_snapshot, m_content));
    // The other rows are inset as far as a clickable row's background reaches beyond its content,
    // so that every cell lines up.
    for (QWidget *child : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<SettlementHoverRow *>(child))
            child->setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space0));
    }

    // Each column is as narrow as its widest text at the least, and its usual width where that is wider.
    m_figureRows = m_content->findChildren<SettlementFigureRow *>();
    m_narrowest = {};
    for (const SettlementFigureRow *row : std::as_const(m_figureRows)) {
        for (const auto &[cell, figures] : row->cells())
            m_narrowest.of(figures) = std::max(m_narrowest.of(figures), cell->sizeHint().width());
    }
    m_usual = {std::max(kVendorWidth, m_narrowest.vendor), std::max(kPurchaserWidth, m_narrowest.purchaser)};
    for (SettlementFigureRow *row : std::as_const(m_figureRows))
        row->setColumnWidths(m_usual);
    fitColumns();
    m_layout->addWidget(m_content);
    m_content->show();
    if (stopBefore)
        FocusOrder::chain({stopBefore, m_content});
    focused.restoreOn(m_content);
}

void SettlementLedgerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

// The columns keep their usual widths where every row has room for its label beside them; where
// one has not, they take their narrowest, to leave the labels as much room as there is.
void SettlementLedgerView::fitColumns()
{
    // The width a row gets: the ledger's, less the margins of the widgets and layouts around it.
    const auto available = [this](const SettlementFigureRow *row) {
        int width = this->width();
        for (const QWidget *around = row->parentWidget(); around && around != this; around = around->parentWidget()) {
            const QMargins margins =
                around->contentsMargins() + (around->layout() ? around->layout()->contentsMargins() : QMargins());
            width -= margins.left() + margins.right();
        }
        return width;
    };
    const bool roomy = std::all_of(m_figureRows.cbegin(), m_figureRows.cend(), [this, &available](const auto *row) {
        return row->widthFor(m_usual) <= available(row);
    });
    for (SettlementFigureRow *row : std::as_const(m_figureRows))
        row->setColumnWidths(roomy ? m_usual : m_narrowest);
}

void SettlementLedgerView::chooseRow(const QString &key)
{
    const auto rollup = m_snapshot.rollups.constFind(key);
    if (rollup == m_snapshot.rollups.cend())
        return;
    m_model.setOverrideTarget(SettlementStatementLines::overrideTarget(key, *rollup));
}
