#include "ui/workspace/settlement/MatterSettlementSection.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SettlementOverrideSheetModel.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/SettlementBasicsCard.h"
#include "ui/workspace/settlement/SettlementBlockView.h"
#include "ui/workspace/settlement/SettlementControls.h"
#include "ui/workspace/settlement/SettlementLedgerPanel.h"
#include "ui/workspace/settlement/SettlementOverrideSheet.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

QScrollArea *scrollColumn(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the column's fields
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Its content narrows to the column (rows wrap, fields shrink); only what cannot would scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

MatterSettlementSection::MatterSettlementSection(SettlementTabViewModel *model, const ScreenContext &screen,
                                                 QWidget *parent, bool inSteps)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    setObjectName(QStringLiteral("matter.section.settlement"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("matter.settlement.left"));
    auto *stack = new QVBoxLayout(left);
    stack->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    auto *heading = new QLabel(QStringLiteral("Settlement adjustments"), left);
    QFont title = DesignTokens::font(TypeToken::title2, heading->font(), QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    heading->setFont(title);
    heading->setWordWrap(true);
    stack->addWidget(heading);
    auto *hint = new QLabel(
        QStringLiteral("Enter the rate amounts and periods from the certificates (s603 council, Sydney Water s66 / "
                       "meter statement). The ledger on the right updates as you type \u2014 no need to compute the "
                       "purchaser/vendor allowance by hand."),
        left);
    hint->setWordWrap(true);
    hint->setFont(DesignTokens::font(TypeToken::subheadline, hint->font()));
    SettlementControls::tintText(hint, ColorToken::secondary);
    stack->addWidget(hint);

    auto *card = new RoundedPanel(RoundedPanel::Look::materialCard(), left);
    m_basicsLayout = new QVBoxLayout(card);
    m_basicsLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    stack->addWidget(card);

    m_blocksLayout = new QVBoxLayout;
    m_blocksLayout->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    stack->addLayout(m_blocksLayout);
    m_emptyMessage = new QLabel(kEmptyTemplateMessage, left);
    m_emptyMessage->setObjectName(QStringLiteral("matter.settlement.no_blocks"));
    m_emptyMessage->setWordWrap(true);
    m_emptyMessage->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_emptyMessage->setFont(DesignTokens::font(TypeToken::subheadline, m_emptyMessage->font()));
    SettlementControls::tintText(m_emptyMessage, ColorToken::secondary);
    stack->addWidget(m_emptyMessage);
    stack->addStretch(1);
    stack->addSpacing(DesignTokens::spacing(SpaceToken::space250));
    row->addWidget(scrollColumn(left, this), 1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedWidth(DesignTokens::size(SizeToken::hairline));
    SettlementControls::followPalette(divider, [](QWidget *line) {
        const QPalette palette = QApplication::palette();
        TextStyles::setForeground(
            line,
            DesignTokens::withOpacity(
                DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette), 0.5));
    });
    row->addWidget(divider);

    auto *ledger = new QWidget;
    ledger->setObjectName(QStringLiteral("matter.settlement.ledger_column"));
    ledger->setAutoFillBackground(true);
    SettlementControls::followPalette(ledger, [](QWidget *column) {
        QPalette palette = column->palette();
        const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette);
        // The secondary colour at 4 % over the application's window colour, drawn opaque.
        const QColor window = QApplication::palette().color(QPalette::Window);
        const double share = 0.04;
        palette.setColor(QPalette::Window,
                         QColor::fromRgbF(float(window.redF() * (1 - share) + secondary.redF() * share),
                                          float(window.greenF() * (1 - share) + secondary.greenF() * share),
                                          float(window.blueF() * (1 - share) + secondary.blueF() * share)));
        column->setPalette(palette);
    });
    m_ledgerLayout = new QVBoxLayout(ledger);
    m_ledgerLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_ledgerLayout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_ledgerLayout->addStretch(1);
    m_right = scrollColumn(ledger, this);
    m_right->setFixedWidth(rightColumnWidth(width()));
    row->addWidget(m_right);

    connect(m_model.get(), &SettlementTabViewModel::overrideTargetChanged, this,
            &MatterSettlementSection::followOverrideTarget);
    if (!inSteps)
        finishBuild();
}

bool MatterSettlementSection::buildStep()
{
    constexpr int kParts = 3;
    switch (m_partsMade) {
    case 0:
        m_basicsLayout->addWidget(new SettlementBasicsCard(*m_model, m_screen, m_basicsLayout->parentWidget()));
        break;
    case 1:
        m_ledgerPanel = new SettlementLedgerPanel(*m_model, m_screen, m_ledgerLayout->parentWidget());
        m_ledgerLayout->insertWidget(0, m_ledgerPanel); // above the closing stretch
        break;
    case 2:
        for (const OpenMatter::Change change : {OpenMatter::Change::formData, OpenMatter::Change::matterTemplate})
            m_model->matter().onChanged(change, this, [this] { refreshBlocks(); });
        refreshBlocks();
        break;
    default:
        return false;
    }
    ++m_partsMade;
    return m_partsMade < kParts;
}

// A tab dropped while on screen (another section chosen) leaves it here. Its regions go before the
// model they read.
MatterSettlementSection::~MatterSettlementSection()
{
    m_model->disappeared();
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

int MatterSettlementSection::rightColumnWidth(int availableWidth)
{
    return std::clamp(int(std::lround(availableWidth * 0.38)), 320, 420);
}

void MatterSettlementSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->appeared();
}

void MatterSettlementSection::hideEvent(QHideEvent *event)
{
    m_model->disappeared();
    QWidget::hideEvent(event);
}

void MatterSettlementSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_right->setFixedWidth(rightColumnWidth(event->size().width()));
}

void MatterSettlementSection::refreshBlocks()
{
    const QList<TemplateBlock> blocks = m_model->shownBlocks();
    QStringList ids;
    for (const TemplateBlock &block : blocks)
        ids.append(block.id);
    m_emptyMessage->setVisible(m_model->hasTemplate() && blocks.isEmpty());
    if (ids == m_blockIds)
        return;
    m_blockIds = ids;
    // Kept views keep their folding; the others go (later: the edit that hid them may be theirs).
    QList<SettlementBlockView *> views;
    for (const TemplateBlock &block : blocks) {
        const auto kept =
            std::find_if(m_blockViews.cbegin(), m_blockViews.cend(),
                         [&block](const SettlementBlockView *view) { return view->blockId() == block.id; });
        views.append(kept != m_blockViews.cend() ? *kept : new SettlementBlockView(block, *m_model, m_screen, this));
    }
    for (SettlementBlockView *view : std::as_const(m_blockViews)) {
        if (!views.contains(view)) {
            view->hide();
            view->deleteLater();
        }
    }
    for (qsizetype i = 0; i < views.size(); ++i)
        m_blocksLayout->insertWidget(int(i), views.at(i));
    m_blockViews = views;
}

// A new target opens a new sheet; closing the sheet, however, clears the target.
void MatterSettlementSection::followOverrideTarget()
{
    const std::optional<SettlementTabViewModel::OverrideTarget> &target = m_model->overrideTarget();
    if (m_overrideSheet) {
        if (target && m_overrideSheet->model().target() == *target)
            return;
        std::exchange(m_overrideSheet, nullptr)->reject();
    }
    if (!target)
        return;
    auto *sheet =
        new SettlementOverrideSheet(new SettlementOverrideSheetModel(*m_model, *target), &m_screen.controls, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_overrideSheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_overrideSheet != sheet)
            return;
        m_overrideSheet = nullptr;
        m_model->setOverrideTarget(std::nullopt);
    });
    m_screen.sheets.open(sheet);
}
