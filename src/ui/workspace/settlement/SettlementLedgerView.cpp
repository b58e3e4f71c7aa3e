#include "ui/workspace/settlement/SettlementLedgerView.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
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
#include <QVBoxLayout>

#include <algorithm>

namespace {

using SettlementStatementLines::Line;

constexpr int kVendorWidth = 80;
constexpr int kPurchaserWidth = 90;
// The hover background reaches this far beyond the row's content on the left and the right.
constexpr int kHoverOverhang = 4;

QLabel *textLabel(const QString &text, TypeToken size, QFont::Weight weight, ColorToken color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(size, label->font(), weight));
    SettlementControls::tintText(label, color);
    return label;
}

// A figure's label: on one line where the column has room for it, wrapped rather than widening
// the column where it has not.
class FigureLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const QSize wrapped = QLabel::sizeHint();
        return {std::max(wrapped.width(), fontMetrics().horizontalAdvance(text())), wrapped.height()};
    }
};

QLabel *figureLabel(const QString &text, QFont::Weight weight, ColorToken color, QWidget *parent)
{
    auto *label = new FigureLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font(), weight));
    SettlementControls::tintText(label, color);
    label->setWordWrap(true);
    return label;
}

// An amount cell: the money text of a two-place amount, or the placeholder; never cut or wrapped.
QLabel *amountCell(const std::optional<QString> &amount, int minimumWidth, QFont::Weight weight, QWidget *parent)
{
    QLabel *cell =
        textLabel(amount ? SettlementDisplay::statementAmountText(*amount) : SettlementStatementLines::kPlaceholder,
                  TypeToken::caption, weight, amount ? ColorToken::primary : ColorToken::secondary, parent);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setMinimumWidth(minimumWidth);
    cell->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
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
QWidget *statementRow(const Line &line, QWidget *parent)
{
    const QFont::Weight weight = line.semibold ? QFont::DemiBold : QFont::Normal;
    auto *row = new QWidget(parent);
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
    figures->addWidget(amountCell(line.vendor, kVendorWidth, weight, row));
    figures->addWidget(amountCell(line.purchaser, kPurchaserWidth, weight, row));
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

QWidget *headingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space075));
    row->setLayout(layout);
    layout->addStretch(1);
    for (const auto &[title, width] :
         {std::pair{QStringLiteral("Vendor"), kVendorWidth}, std::pair{QStringLiteral("Purchaser"), kPurchaserWidth}}) {
        QLabel *heading = textLabel(title, TypeToken::caption, QFont::DemiBold, ColorToken::secondary, row);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        heading->setMinimumWidth(width);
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
QWidget *disbursementRow(const SettlementStatementLines::Disbursement &item, QWidget *parent)
{
    auto *row = new QWidget(parent);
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
    layout->addWidget(amountCell(item.vendor, kVendorWidth, QFont::Normal, row));
    layout->addWidget(amountCell(item.purchaser, kPurchaserWidth, QFont::Normal, row));
    return row;
}

QWidget *interestRow(const SettlementStatementLines::Interest &interest, QWidget *parent)
{
    auto *row = new QWidget(parent);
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
    amount->setMinimumWidth(kPurchaserWidth);
    layout->addWidget(amount);
    return row;
}

QWidget *disbursementsBlock(const SettlementSnapshot &snapshot, QWidget *parent)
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
        column->addWidget(disbursementRow(item, block));
    if (const auto interest = SettlementStatementLines::defaultInterest(snapshot))
        column->addWidget(interestRow(*interest, block));
    return block;
}

QWidget *balanceLine(const SettlementSnapshot &snapshot, QWidget *parent)
{
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = rowLayout(DesignTokens::spacing(SpaceToken::space100));
    layout->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0, 0);
    line->setLayout(layout);
    QLabel *title = textLabel(SettlementStatementLines::balanceTitle(snapshot), TypeToken::callout, QFont::DemiBold,
                              ColorToken::primary, line);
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

SettlementHoverRow::SettlementHoverRow(QWidget *content, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kHoverOverhang, 0, kHoverOverhang, 0);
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
    column->addWidget(headingRow(m_content));
    for (const Line &line : SettlementStatementLines::headLines(m_snapshot))
        column->addWidget(statementRow(line, m_content));
    for (const Line &line : SettlementStatementLines::adjustmentLines(m_snapshot)) {
        auto *row = new SettlementHoverRow(statementRow(line, nullptr), m_content);
        row->setToolTip(QStringLiteral("Click to override the ") + line.label + QStringLiteral(" figure"));
        const QString key = line.key;
        connect(row, &QAbstractButton::clicked, this, [this, key] { chooseRow(key); });
        TestRegisteredModifier::attach(
            row, kRowPrefix + key, TestControlKind::button, [this, key] { chooseRow(key); }, &m_controls);
        m_rows.insert(key, row);
        column->addWidget(row);
    }
    column->addWidget(divider(m_content));
    column->addWidget(statementRow(SettlementStatementLines::totalsLine(m_snapshot), m_content));
    if (SettlementStatementLines::showsDisbursements(m_snapshot))
        column->addWidget(disbursementsBlock(m_snapshot, m_content));
    column->addWidget(balanceLine(m_snapshot, m_content));
    // The other rows are inset as far as a clickable row's background reaches beyond its content,
    // so that every cell lines up.
    for (QWidget *child : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<SettlementHoverRow *>(child))
            child->setContentsMargins(kHoverOverhang, 0, kHoverOverhang, 0);
    }
    m_layout->addWidget(m_content);
    m_content->show();
}

void SettlementLedgerView::chooseRow(const QString &key)
{
    const auto rollup = m_snapshot.rollups.constFind(key);
    if (rollup == m_snapshot.rollups.cend())
        return;
    m_model.setOverrideTarget(SettlementStatementLines::overrideTarget(key, *rollup));
}
