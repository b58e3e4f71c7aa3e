/*
 * Draws one stage tab as a button whose face is made of child widgets: a symbol, a title and a
 * completion circle in a column. The selected state and the completion come from the owner through
 * setters, which drop unchanged values and otherwise call refresh to bring the children and the
 * accessible texts up to date. Hovering is tracked by the enter and leave events and affects only
 * the surface, which paintEvent draws beneath the children.
 */
#include "ui/workspace/forms/WorkflowTabButton.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/StatusCircle.h"
#include "ui/design/SymbolIcons.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormRules.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

WorkflowTabButton::WorkflowTabButton(const QString &stage, bool isSelected, SectionCompletion completion,
                                     QWidget *parent)
    : QAbstractButton(parent), m_stage(stage), m_selected(isSelected), m_completion(completion)
{
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    // The button's own text has to be set first: the title label below and the accessible name in
    // refresh both read it through text().
    setText(FormRules::stageTitle(stage));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_symbol = new QLabel(this);
    m_title = new QLabel(text(), this);
    m_circle = new StatusCircle(0, 0, QFontMetrics(font()).height(), this);
    for (QWidget *part :
         {static_cast<QWidget *>(m_symbol), static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_circle)}) {
        // The parts cover much of the button, so they let the mouse through; otherwise a press on
        // the title would land on the label.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(part, 0, Qt::AlignHCenter);
    }
    refresh();
}

QString WorkflowTabButton::accessibleValueFor(SectionCompletion completion)
{
    if (completion.total < 1)
        return {};
    return QStringLiteral("%1 of %2 fields complete").arg(completion.completed).arg(completion.total);
}

void WorkflowTabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    refresh();
}

void WorkflowTabButton::setCompletion(SectionCompletion completion)
{
    if (m_completion == completion)
        return;
    m_completion = completion;
    refresh();
}

QSize WorkflowTabButton::sizeHint() const
{
    // At least wide enough that short stage names make even tabs.
    const QSize content = layout()->sizeHint();
    // Seven font heights is the least width: with a font 16 pixels high a tab is at least 112
    // wide, and a longer title widens it.
    return {qMax(content.width(), QFontMetrics(font()).height() * 7), content.height()};
}

// Derives the whole look of the children from m_selected, m_completion, the font and the palette,
// so it can be called again after a change to the first two or to the palette.
void WorkflowTabButton::refresh()
{
    const ColorToken tint = m_selected ? ColorToken::accent : ColorToken::secondary;
    const int extent = QFontMetrics(font()).height();
    m_symbol->setPixmap(SymbolIcons::tintedPixmap(
        FormRules::stageSymbol(m_stage), extent,
        DesignTokens::color(tint, DesignTokens::schemeOf(palette()), palette()), devicePixelRatioF()));
    m_title->setFont(DesignTokens::font(TypeToken::callout, font(), m_selected ? QFont::DemiBold : QFont::Medium));
    FieldDecorations::tint(m_title, m_selected ? ColorToken::accentText : ColorToken::primary);
    m_circle->setCounts(m_completion.completed, m_completion.total);
    // A total of 0 hides the circle, matching the empty description from accessibleValueFor.
    m_circle->setVisible(m_completion.total >= 1);
    setAccessibleName(text() + (m_selected ? QStringLiteral(", selected") : QString()));
    setAccessibleDescription(accessibleValueFor(m_completion));
    update();
}

void WorkflowTabButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh(); // the symbol is drawn in the palette's colours
}

void WorkflowTabButton::paintEvent(QPaintEvent *)
{
    // An unselected tab without the mouse over it has no surface at all. When both states hold,
    // the selected colours win.
    if (!m_selected && !m_hovering)
        return;
    const ColorScheme scheme = DesignTokens::schemeOf(palette());
    const QColor fill = m_selected
        ? DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent, scheme, palette()), 0.08)
        : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, palette()), 0.04);
    const QColor outline = DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, palette()),
                                                     m_selected ? 0.08 : 0.06);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignTokens::radius(RadiusToken::medium);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

void WorkflowTabButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WorkflowTabButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
