#include "ui/workspace/settlement/SettlementDocumentsPanel.h"

#include "estate/SettlementTemplateResolver.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/settlement/SettlementControls.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <array>

namespace {

using Mode = AdjustmentStatementGenerator::Mode;

const QString kExportPrefix = QStringLiteral("matter.settlement.export_statement.");

QLabel *groupCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font(), QFont::DemiBold));
    SettlementControls::tintText(label, ColorToken::secondary);
    return label;
}

} // namespace

SettlementActionCard::SettlementActionCard(const QString &symbol, const QString &title, const QString &subtitle,
                                           QWidget *parent)
    : QToolButton(parent), m_symbol(symbol), m_icon(new QLabel(this)), m_title(new QLabel(title, this)),
      m_subtitle(new SettlementControls::WrappingLabel(subtitle, this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    row->addWidget(m_icon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(DesignTokens::font(TypeToken::callout, m_title->font(), QFont::Medium));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(DesignTokens::font(TypeToken::caption, m_subtitle->font()));
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    row->addLayout(lines);
    row->addStretch(1);
    // The labels pass their clicks to the card.
    for (QLabel *label : {m_icon, m_title, m_subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    restyle();
}

QString SettlementActionCard::title() const
{
    return m_title->text();
}

QSize SettlementActionCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize SettlementActionCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SettlementActionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    const QColor accent = DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), DesignTokens::radius(RadiusToken::extraSmall),
                         DesignTokens::radius(RadiusToken::extraSmall));
    double fill = 0.08;
    if (isEnabled() && isDown())
        fill = 0.18;
    else if (isEnabled() && underMouse())
        fill = 0.12;
    painter.fillPath(shape, DesignTokens::withOpacity(accent, isEnabled() ? fill : 0.04));
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1));
        painter.drawPath(shape);
    }
}

void SettlementActionCard::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        restyle();
}

// Enabled: the title in the primary and the subtitle in the secondary colour; disabled, both in the
// palette's disabled text colour.
void SettlementActionCard::restyle()
{
    const QPalette palette = QApplication::palette();
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor title = isEnabled() ? DesignTokens::color(ColorToken::primary, scheme, palette) : disabled;
    const QColor subtitle = isEnabled() ? DesignTokens::color(ColorToken::secondary, scheme, palette) : disabled;
    TextStyles::setForeground(m_title, title);
    TextStyles::setForeground(m_subtitle, subtitle);
    const int extent = QFontMetrics(m_title->font()).height();
    m_icon->setPixmap(SymbolIcons::tintedPixmap(
        m_symbol, extent, isEnabled() ? DesignTokens::color(ColorToken::accent, scheme, palette) : disabled,
        devicePixelRatioF()));
}

QList<SettlementDocumentsPanel::ExportItem> SettlementDocumentsPanel::exportItems()
{
    QList<ExportItem> items;
    for (const auto &[mode, key] : {std::pair{Mode::practitioner, "practitioner"}, std::pair{Mode::client, "client"},
                                    std::pair{Mode::detailed, "detailed"}}) {
        items.append({kExportPrefix + QLatin1String(key), adjustmentStatementTitle(mode) + QStringLiteral(" (PDF)"),
                      AdjustmentStatementFormat::pdf, mode});
    }
    // The line items are the same whatever the version.
    items.append({kExportPrefix + QStringLiteral("csv"), QStringLiteral("Line items (CSV)"),
                  AdjustmentStatementFormat::csv, Mode::practitioner});
    return items;
}

SettlementDocumentsPanel::SettlementDocumentsPanel(OpenMatter &matter, DocumentGenerationModel &generation,
                                                   const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_matter(matter), m_generation(generation), m_screen(screen),
      m_pre(new SettlementActionCard(QStringLiteral("doc.badge.plus"), QStringLiteral("Pre-settlement set"),
                                     QStringLiteral("Cover letter + final invoice + settlement figures"), this)),
      m_post(new SettlementActionCard(QStringLiteral("checkmark.seal"), QStringLiteral("Post-settlement set"),
                                      QStringLiteral("Final statement + final letter to client"), this)),
      m_export(new SettlementActionCard(QStringLiteral("square.and.arrow.up"),
                                        QStringLiteral("Export adjustment statement"),
                                        QStringLiteral("Standalone PDF / CSV into Working Documents"), this)),
      m_menu(new QMenu(m_export)), m_spinner(new BusySpinner(12, this)), m_phase(new QLabel(this)),
      m_phaseOpacity(new QGraphicsOpacityEffect(m_phase)),
      m_phaseFade(new QPropertyAnimation(m_phaseOpacity, "opacity", this))
{
    setObjectName(QStringLiteral("matter.settlement.documents"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0, 0);
    header->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    header->addWidget(groupCaption(QStringLiteral("Generate documents"), this));
    header->addWidget(m_spinner);
    m_phase->setObjectName(QStringLiteral("matter.settlement.docgen_phase"));
    m_phase->setFont(DesignTokens::font(TypeToken::caption, m_phase->font()));
    SettlementControls::tintText(m_phase, ColorToken::secondary);
    m_phase->setGraphicsEffect(m_phaseOpacity);
    m_phaseFade->setDuration(150);
    m_phaseFade->setEasingCurve(QEasingCurve::OutCubic);
    header->addWidget(m_phase);
    header->addStretch(1);
    column->addLayout(header);

    const std::array<std::tuple<SettlementActionCard *, QString, SettlementSet>, 2> generators{{
        {m_pre, QStringLiteral("matter.settlement.generate_pre"), SettlementSet::preSettlement},
        {m_post, QStringLiteral("matter.settlement.generate_post"), SettlementSet::postSettlement},
    }};
    for (const auto &[button, id, set] : generators) {
        const auto generate = [&generation = m_generation, set] { generation.generateSettlementDocuments(set); };
        connect(button, &QToolButton::clicked, this, generate);
        TestRegisteredModifier::attach(button, id, TestControlKind::button, generate, &screen.controls);
        column->addWidget(button);
    }

    auto *exportCaption = groupCaption(QStringLiteral("Export statement"), this);
    exportCaption->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space100), 0, 0);
    column->addWidget(exportCaption);
    m_export->setObjectName(QStringLiteral("matter.settlement.export_statement"));
    m_export->setPopupMode(QToolButton::InstantPopup);
    const QList<ExportItem> items = exportItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i == items.size() - 1)
            m_menu->addSeparator();
        const ExportItem &item = items.at(i);
        QAction *action = m_menu->addAction(item.title);
        action->setObjectName(item.id);
        connect(action, &QAction::triggered, this,
                [&generation = m_generation, item] { generation.exportAdjustmentStatement(item.format, item.mode); });
        m_menuActions.append(action);
    }
    m_export->setMenu(m_menu);
    TestRegisteredModifier::attach(
        m_export, m_export->objectName(), TestControlKind::button, [button = m_export] { button->showMenu(); },
        &screen.controls);
    column->addWidget(m_export);

    connect(&m_generation, &DocumentGenerationModel::docgenPhaseChanged, this, &SettlementDocumentsPanel::refresh);
    m_matter.onChanged(OpenMatter::Change::readOnly, this, [this] { refresh(); });
    refresh();
}

SettlementDocumentsPanel::~SettlementDocumentsPanel()
{
    unregisterMenuItems();
}

void SettlementDocumentsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_registered = true;
    registerMenuItems();
}

void SettlementDocumentsPanel::hideEvent(QHideEvent *event)
{
    unregisterMenuItems();
    QWidget::hideEvent(event);
}

void SettlementDocumentsPanel::refresh()
{
    const DocumentGenerationPhase phase = m_generation.docgenPhase();
    const bool readOnly = m_matter.isReadOnly();
    const bool enabled = phase == DocumentGenerationPhase::idle && !readOnly;
    const std::array<std::pair<SettlementActionCard *, QString>, 3> actions{{
        {m_pre, QStringLiteral("Render the pre-settlement document set into Working Documents")},
        {m_post, QStringLiteral("Render the post-settlement document set into Working Documents")},
        {m_export, QStringLiteral("Export a standalone adjustment statement (PDF or CSV) into Working Documents")},
    }};
    for (const auto &[button, tip] : actions) {
        button->setEnabled(enabled);
        button->setToolTip(readOnly ? QString::fromUtf8(MatterViewError::kReadOnlyHelp) : tip);
    }
    for (QAction *action : std::as_const(m_menuActions))
        action->setEnabled(enabled);

    const bool busy = phase != DocumentGenerationPhase::idle;
    m_spinner->setVisible(busy);
    if (busy)
        m_phase->setText(phase == DocumentGenerationPhase::preparing ? QStringLiteral("Preparing\u2026")
                                                                     : QStringLiteral("Generating\u2026"));
    const bool wasShown = m_phase->isVisibleTo(this);
    m_phase->setVisible(busy);
    if (busy && !wasShown) {
        m_phaseFade->stop();
        if (m_screen.motion.reduceMotion()) {
            m_phaseOpacity->setOpacity(1.0);
        } else {
            m_phaseFade->setStartValue(0.0);
            m_phaseFade->setEndValue(1.0);
            m_phaseFade->start();
        }
    }
    if (m_registered)
        registerMenuItems();
}

void SettlementDocumentsPanel::registerMenuItems()
{
    if (!isVisible())
        return;
    for (QAction *action : std::as_const(m_menuActions)) {
        m_screen.controls.registerControl(action->objectName(), TestControlKind::menuItem, m_owner, action->isEnabled(),
                                          [action = QPointer<QAction>(action)] {
                                              if (action && action->isEnabled())
                                                  action->trigger();
                                          });
    }
}

void SettlementDocumentsPanel::unregisterMenuItems()
{
    m_registered = false;
    for (QAction *action : std::as_const(m_menuActions))
        m_screen.controls.unregister(action->objectName(), m_owner);
}
