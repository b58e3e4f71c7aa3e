#include "ui/design/OnboardingCard.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

EffectLook cardShadow()
{
    EffectLook look;
    look.shadowColor = DesignTokens::withOpacity(DesignTokens::color(ColorToken::black), 0.12);
    look.shadowRadius = 16;
    look.shadowOffset = QPointF(0, 8);
    return look;
}

} // namespace

OnboardingCard::OnboardingCard(QWidget *content, bool isHighlighted, QWidget *parent)
    : QWidget(parent), m_content(content), m_isHighlighted(isHighlighted),
      m_shadow(new EffectLayer(this, cardShadow(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    column->addWidget(content);
}

void OnboardingCard::setHighlighted(bool highlighted)
{
    if (highlighted == m_isHighlighted)
        return;
    m_isHighlighted = highlighted;
    update();
}

void OnboardingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor primary = DesignTokens::color(ColorToken::primary, DesignTokens::schemeOf(pal), pal);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DesignTokens::radius(RadiusToken::large),
                         DesignTokens::radius(RadiusToken::large));
    painter.fillPath(panel, DesignTokens::withOpacity(primary, fillOpacity(m_isHighlighted)));
    painter.setPen(QPen(DesignTokens::withOpacity(primary, outlineOpacity(m_isHighlighted)), 1));
    painter.drawPath(panel);
}
