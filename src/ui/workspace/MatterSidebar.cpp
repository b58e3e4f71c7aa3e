#include "ui/workspace/MatterSidebar.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/FocusedField.h"
#include "ui/design/StatusCircle.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/MatterSidebarModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBlockCircleSize = 12;

// A row's button: flat, its symbol and text at the leading edge, the selected one highlighted.
QPushButton *flatButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    if (!symbol.isEmpty())
        button->setIcon(SymbolIcons::icon(symbol));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::TabFocus);
    const int padding = DesignTokens::spacing(SpaceToken::space075);
    const int above = DesignTokens::spacing(SpaceToken::space050);
    // The selected row's fill hides the focus glow, which is in the same accent: focused, it shows a
    // ring in its text colour inside the fill instead (its words stay where they are).
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: none; padding: %1px %2px; border-radius: %3px; }"
                       "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }"
                       "QPushButton:checked:focus { border: 2px solid palette(highlighted-text); padding: %4px %5px; }"
                       "QPushButton:hover:!checked { background: palette(midlight); }")
            .arg(above)
            .arg(padding)
            .arg(DesignTokens::radius(RadiusToken::small))
            .arg(above - 2)
            .arg(padding - 2));
    return button;
}

void tint(QWidget *widget, ColorToken token)
{
    QPalette palette = widget->palette();
    const QColor color = DesignTokens::color(token);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

MatterSidebar::MatterSidebar(MatterSidebarModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    setObjectName(QStringLiteral("matter.sidebar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the rows
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    scroll->setWidget(m_rows);
    layout->addWidget(scroll);
    connect(&m_model, &MatterSidebarModel::changed, this, &MatterSidebar::scheduleRebuild);
    connect(&m_model, &MatterSidebarModel::selectionChanged, this, &MatterSidebar::showSelection);
    // The rows are made when the sidebar comes on screen: a matter still loading changes them more
    // than once before it shows.
    m_stale = true;
}

MatterSidebar::~MatterSidebar() = default;

void MatterSidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        rebuild(); // before the first paint
    m_model.prepareOnAppear();
}

void MatterSidebar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.cancelAppear();
}

void MatterSidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows take their colours from the appearance: a new one draws them anew.
    if (event->type() == QEvent::PaletteChange && !m_rebuildPending) {
        if (isVisible())
            rebuild();
        else
            m_stale = true;
    }
}

void MatterSidebar::scheduleRebuild()
{
    // Off screen the rows wait until the sidebar shows again.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    // A row's own click may have caused the change: it is replaced once its handler has returned.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &MatterSidebar::rebuild, Qt::QueuedConnection);
}

void MatterSidebar::rebuild()
{
    m_rebuildPending = false;
    m_stale = false;
    // The row the keyboard is on keeps it in the rows drawn anew (a change the matter's documents or
    // a sheet's answer made), and they are read where the old ones were (they went to the end of the
    // window).
    const FocusedField focused = FocusedField::on(m_rows);
    QWidget *const before = FocusOrder::stopBeforeShown(m_rows);
    m_sectionButtons.clear();
    m_blockButtons.clear();
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto entries = m_model.entries();
    for (int index = 0; index < entries.size(); ++index)
        m_rowsLayout->addWidget(sectionRow(index, m_rows));
    for (const QString &stage : m_model.stages()) {
        m_rowsLayout->addSpacing(DesignTokens::spacing(SpaceToken::space100));
        m_rowsLayout->addWidget(stageHeader(stage, m_rows));
        if (!m_model.isExpanded(stage))
            continue;
        for (const TemplateBlock &block : m_model.visibleBlocks(stage))
            m_rowsLayout->addWidget(blockRow(block.id, stage, m_rows));
    }
    m_rowsLayout->addStretch();
    // Shown now rather than once the layout gets round to it, so that a redraw in the same turn has them.
    for (int index = 0; index < m_rowsLayout->count(); ++index) {
        if (QWidget *row = m_rowsLayout->itemAt(index)->widget())
            row->show();
    }
    if (before)
        FocusOrder::chain({before, m_rows});
    focused.restoreOn(m_rows);
}

void MatterSidebar::showSelection()
{
    const MatterSection selected = m_model.navigation().selectedSection();
    for (const auto &[section, button] : std::as_const(m_sectionButtons)) {
        if (button)
            button->setChecked(section == selected);
    }
    for (const auto &[stage, button] : std::as_const(m_blockButtons)) {
        if (button)
            showBlockSelected(button, m_model.isStageSelected(stage));
    }
}

void MatterSidebar::showBlockSelected(QPushButton *button, bool selected)
{
    button->setFont(DesignTokens::font(TypeToken::subheadline, font(), selected ? QFont::DemiBold : QFont::Normal));
    tint(button, selected ? ColorToken::primary : ColorToken::secondary);
}

QWidget *MatterSidebar::sectionRow(int index, QWidget *parent)
{
    const MatterSidebarModel::Entry entry = m_model.entries().at(index);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    auto *button = flatButton(entry.title, entry.symbol, row);
    button->setCheckable(true);
    button->setChecked(m_model.navigation().selectedSection() == entry.section);
    MatterSidebarModel *model = &m_model;
    const MatterSection section = entry.section;
    // A click toggles the button itself: the highlight then follows the selection, also when the
    // row was already the selected one.
    connect(button, &QPushButton::clicked, this, [this, model, section] {
        model->selectSection(section);
        showSelection();
    });
    m_sectionButtons.append({section, button});
    TestRegisteredModifier::attach(
        button, entry.identifier, TestControlKind::button, [model, section] { model->selectSection(section); },
        &m_screen.controls);
    layout->addWidget(button, 1);
    if (entry.badge) {
        auto *badge = new QLabel(QString::number(*entry.badge), row);
        badge->setObjectName(entry.identifier + QStringLiteral(".badge"));
        badge->setFont(DesignTokens::font(TypeToken::caption, font()));
        tint(badge, ColorToken::secondary);
        layout->addWidget(badge);
    }
    return row;
}

QWidget *MatterSidebar::stageHeader(const QString &stage, QWidget *parent)
{
    const MatterSidebarModel::Completion pair = m_model.stageCompletion(stage);
    const bool expanded = m_model.isExpanded(stage);
    const QString name = MatterSidebarModel::stageDisplayName(stage);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    MatterSidebarModel *model = &m_model;

    auto *chevron =
        flatButton(QString(), expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), row);
    chevron->setObjectName(QStringLiteral("matter.sidebar.stage.") + stage + QStringLiteral(".fold"));
    chevron->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (chevron->icon().isNull())
        chevron->setText(expanded ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
    chevron->setToolTip(QStringLiteral("Toggle stage visibility"));
    chevron->setAccessibleName(name + (expanded ? QStringLiteral(", expanded") : QStringLiteral(", collapsed")));
    connect(chevron, &QPushButton::clicked, model, [model, stage] { model->toggleStage(stage); });
    TestRegisteredModifier::attach(
        chevron, chevron->objectName(), TestControlKind::button, [chevron] { chevron->click(); }, &m_screen.controls);
    layout->addWidget(chevron);

    auto *open = flatButton(name.toUpper(), QString(), row);
    open->setObjectName(QStringLiteral("matter.sidebar.stage.") + stage);
    open->setAccessibleName(MatterSidebarModel::stageAccessibleName(stage, pair));
    open->setToolTip(QStringLiteral("Open this stage"));
    open->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold));
    tint(open, ColorToken::secondary);
    connect(open, &QPushButton::clicked, model, [model, stage] { model->openStage(stage); });
    TestRegisteredModifier::attach(
        open, open->objectName(), TestControlKind::button, [open] { open->click(); }, &m_screen.controls);
    layout->addWidget(open, 1);

    if (pair.isComplete()) {
        auto *check = new QLabel(row);
        check->setObjectName(QStringLiteral("matter.sidebar.stage.") + stage + QStringLiteral(".complete"));
        const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height();
        check->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("checkmark.circle.fill"), extent,
                                                   DesignTokens::color(ColorToken::systemGreen), devicePixelRatioF()));
        layout->addWidget(check);
    }
    if (const QString count = MatterSidebarModel::stageCountText(pair, expanded); !count.isEmpty()) {
        auto *label = new QLabel(count, row);
        label->setObjectName(QStringLiteral("matter.sidebar.stage.") + stage + QStringLiteral(".count"));
        label->setFont(DesignTokens::font(TypeToken::caption, font(), QFont::Medium));
        tint(label, ColorToken::secondary);
        layout->addWidget(label);
    }
    return row;
}

QWidget *MatterSidebar::blockRow(const QString &blockID, const QString &stage, QWidget *parent)
{
    QString blockName;
    for (const TemplateBlock &block : m_model.visibleBlocks(stage)) {
        if (block.id == blockID)
            blockName = block.name;
    }
    const MatterSidebarModel::Completion pair = m_model.blockCompletion(blockID);
    const bool selected = m_model.isStageSelected(stage);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(DesignTokens::spacing(SpaceToken::space150), 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    MatterNavigation *navigation = &m_model.navigation();
    MatterSidebarModel *model = &m_model;

    auto *open = flatButton(blockName, MatterSidebarModel::blockSymbol(blockName, stage), row);
    showBlockSelected(open, selected);
    m_blockButtons.append({stage, open});
    connect(open, &QPushButton::clicked, model, [model, blockID, stage] { model->openBlock(blockID, stage, false); });
    TestRegisteredModifier::attach(
        open, QStringLiteral("matter.sidebar.block.") + blockID, TestControlKind::button,
        [navigation, blockID, stage] { navigation->scrollToBlock(blockID, stage, false); }, &m_screen.controls);
    layout->addWidget(open, 1);

    if (pair.total >= 1) {
        auto *jump = new QToolButton(row);
        jump->setAutoRaise(true);
        jump->setObjectName(QStringLiteral("matter.sidebar.block.") + blockID + QStringLiteral(".jump"));
        jump->setToolTip(QStringLiteral("Jump to the next empty required field"));
        jump->setAccessibleName(MatterSidebarModel::blockAccessibleName(blockName, pair));
        auto *circleLayout = new QHBoxLayout(jump);
        circleLayout->setContentsMargins({});
        auto *circle = new StatusCircle(pair.completed, pair.total, kBlockCircleSize, jump);
        circle->setAttribute(Qt::WA_TransparentForMouseEvents);
        circleLayout->addWidget(circle, 0, Qt::AlignCenter);
        jump->setFixedSize(DesignTokens::size(SizeToken::rowSymbolButton),
                           DesignTokens::size(SizeToken::rowSymbolButton));
        connect(jump, &QToolButton::clicked, model,
                [model, blockID, stage] { model->openBlock(blockID, stage, true); });
        TestRegisteredModifier::attach(
            jump, jump->objectName(), TestControlKind::button, [jump] { jump->click(); }, &m_screen.controls);
        layout->addWidget(jump);
    }
    return row;
}
