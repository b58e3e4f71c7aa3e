#include "ui/design/FocusGlowModifier.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"

#include <QApplication>
#include <QWidget>

FocusGlowModifier *FocusGlowModifier::attach(QWidget *target, const QColor &color, double cornerRadius)
{
    return new FocusGlowModifier(target, color, cornerRadius);
}

FocusGlowModifier::FocusGlowModifier(QWidget *target, const QColor &color, double cornerRadius)
    : QObject(target), m_target(target), m_color(color), m_cornerRadius(cornerRadius),
      m_layer(new EffectLayer(target, InteractionLooks::focusGlow(false, color, cornerRadius), this))
{
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { setFocused(now && (now == m_target || m_target->isAncestorOf(now))); });
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == target || target->isAncestorOf(focus)))
        setFocused(true);
}

void FocusGlowModifier::setFocused(bool focused)
{
    if (focused == m_isFocused)
        return;
    m_isFocused = focused;
    m_layer->moveTo(InteractionLooks::focusGlow(focused, m_color, m_cornerRadius),
                    InteractionLooks::focusGlowTransition());
}
