#pragma once

#include <QObject>

class EffectLayer;
class MotionPreference;
class QWidget;

// Lifts a widget while the pointer is over it: scaled by `scaleAmount` on a soft accent shadow,
// with a snappy spring. Under reduced motion only the shadow shows, at once. Owned by the widget.
class HoverEffectModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverEffectModifier)

public:
    static HoverEffectModifier *attach(QWidget *target, double scaleAmount, double shadowRadius,
                                       const MotionPreference &motion);

    bool isHovered() const { return m_isHovered; }
    EffectLayer *layer() const { return m_layer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HoverEffectModifier(QWidget *target, double scaleAmount, double shadowRadius, const MotionPreference &motion);
    void setHovered(bool hovered);
    void refresh(bool animated);

    QWidget *m_target;
    const double m_scaleAmount;
    const double m_shadowRadius;
    const MotionPreference &m_motion;
    bool m_isHovered = false;
    EffectLayer *m_layer;
};
