#include "ui/workspace/settlement/SettlementFieldChrome.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/DisplayAccessibility.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/FocusGlowModifier.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

SettlementFieldChrome::SettlementFieldChrome(QLineEdit *field, QWidget *parent)
    : QFrame(parent), m_field(field), m_glow(FocusGlowModifier::attach(this, DesignTokens::color(ColorToken::accent),
                                                                       DesignTokens::radius(RadiusToken::small)))
{
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = m_field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
    layout->addWidget(m_field);
    setFocusProxy(m_field);
}

void SettlementFieldChrome::setWidest(int width)
{
    m_widest = width;
    setMaximumWidth(width);
    updateGeometry();
}

QSize SettlementFieldChrome::sizeHint() const
{
    QSize hint = QFrame::sizeHint();
    if (m_widest > 0)
        hint.setWidth(m_widest);
    return hint;
}

bool SettlementFieldChrome::isFocused() const
{
    return m_glow->isFocused();
}

QColor SettlementFieldChrome::background() const
{
    const QPalette pal = palette();
    const QColor fill = DesignTokens::color(ColorToken::controlBackground, DesignTokens::schemeOf(pal), pal);
    // This desktop has no translucent material: the control background, a little see-through.
    return DisplayAccessibility::current().reduceTransparency ? fill : DesignTokens::withOpacity(fill, 0.75);
}

QColor SettlementFieldChrome::outline() const
{
    return FieldContainer::borderFor(false, DisplayAccessibility::current().increaseContrast, palette()).color;
}

void SettlementFieldChrome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal corner = DesignTokens::radius(RadiusToken::small);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(path, background());
    painter.setPen(QPen(outline(), 1.0));
    painter.drawPath(path);
}
