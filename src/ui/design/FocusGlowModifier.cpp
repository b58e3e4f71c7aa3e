#include "ui/design/FocusGlowModifier.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

FocusGlowModifier *FocusGlowModifier::attach(QWidget *target, const QColor &color, double cornerRadius)
{
    return new FocusGlowModifier(target, color, cornerRadius);
}

void FocusGlowModifier::markFlatButtons(QObject *owner)
{
    QObject::connect(qApp, &QApplication::focusChanged, owner, [](QWidget *, QWidget *now) {
        auto *push = qobject_cast<QPushButton *>(now);
        auto *tool = qobject_cast<QToolButton *>(now);
        QAbstractButton *button = push && push->isFlat() ? static_cast<QAbstractButton *>(push)
            : tool && tool->autoRaise()                  ? static_cast<QAbstractButton *>(tool)
                                                         : nullptr;
        if (!button || button->findChild<FocusGlowModifier *>(QString(), Qt::FindDirectChildrenOnly))
            return;
        // Made focused: it glows from now on, and follows the focus from the next change.
        const QPalette &colours = button->palette();
        attach(button, DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(colours), colours),
               DesignTokens::radius(RadiusToken::small));
    });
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
