/*
 * Supplies the sizing, hover and painting behaviour behind the dashboard's clickable rows, and
 * makes the labels, symbols and card background that go with them. Both row buttons are empty
 * shells: the caller installs a layout with children, and the size hints are answered from that
 * layout. Most helpers read colours from the design tokens at the moment of the call, so what they
 * return keeps that colour until it is made again; the label taking an Ink hands its token on to
 * be followed instead.
 */
#include "ui/home/DashboardParts.h"

#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSizePolicy>
#include <QToolButton>

#include <utility>

DashboardRowButton::DashboardRowButton(QWidget *parent)
    : QAbstractButton(parent), m_radius(DesignTokens::radius(RadiusToken::small))
{
    setCursor(Qt::PointingHandCursor);
    // The height is whatever the content needs at the given width, so the row never stretches
    // vertically to fill spare room.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashboardRowButton::setFill(std::optional<QColor> fill, qreal radius)
{
    m_fill = std::move(fill);
    m_radius = radius;
    update();
}

QSize DashboardRowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize DashboardRowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

bool DashboardRowButton::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int DashboardRowButton::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : QAbstractButton::heightForWidth(width);
}

void DashboardRowButton::paintEvent(QPaintEvent *)
{
    // With no fill and no pointer over it the row leaves its background to whatever lies beneath.
    if (!m_fill && !underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // A fill replaces the hover tint, so a filled row looks the same with or without the pointer.
    painter.fillPath(shape, m_fill.value_or(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.04)));
}

HoverRowButton::HoverRowButton(std::function<void()> hovered, QWidget *parent)
    : QAbstractButton(parent), m_hovered(std::move(hovered))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt delivers moves only while a mouse button is held, and plain hovering
    // would never reach mouseMoveEvent.
    setMouseTracking(true);
}

QSize HoverRowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize HoverRowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

void HoverRowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_awaitingMove = true;
}

void HoverRowButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_awaitingMove = false;
}

void HoverRowButton::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractButton::mouseMoveEvent(event);
    // Reads and clears the flag in one step, before the callback runs, so later moves of the same
    // visit do nothing until the next enter arms it again.
    if (!std::exchange(m_awaitingMove, false))
        return;
    if (m_hovered)
        m_hovered();
}

// QAbstractButton leaves this pure virtual, so even a button that paints nothing has to define it.
void HoverRowButton::paintEvent(QPaintEvent *) { }

namespace DashboardParts {

QFont monospacedFont(TypeToken type, const QFont &base)
{
    QFont font = DesignTokens::font(type, base);
    font.setFamily(QStringLiteral("monospace"));
    // The hint steers Qt to another fixed-width family where none is called "monospace".
    font.setStyleHint(QFont::Monospace);
    return font;
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    TextStyles::setForeground(label, color);
    return label;
}

QLabel *label(const QString &text, const QFont &font, Ink ink, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    TextStyles::followForeground(label, ink.token, ink.opacity);
    return label;
}

QLabel *symbol(const QString &name, ColorToken color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    // `parent` must not be null: its font gives the size and its screen the pixel ratio.
    icon->setPixmap(SymbolIcons::tintedPixmap(name, parent->fontMetrics().height(), DesignTokens::color(color),
                                              parent->devicePixelRatioF()));
    return icon;
}

QToolButton *dismissButton(const QString &toolTip, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const int extent = parent->fontMetrics().height();
    button->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), extent,
        DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.6), parent->devicePixelRatioF())));
    button->setIconSize(QSize(extent, extent));
    button->setToolTip(toolTip);
    button->setAccessibleName(accessibleName);
    return button;
}

void paintCard(QWidget &widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignTokens::radius(RadiusToken::medium);
    QPainterPath shape;
    // Half a pixel in on each side, because the outline is centred on its path: in a card 100 wide
    // the path runs from 0.5 to 99.5 and the stroke covers 0 to 100, uncut by the widget's edge.
    shape.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.06), 1));
    painter.drawPath(shape);
}

} // namespace DashboardParts
