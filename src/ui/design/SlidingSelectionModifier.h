#pragma once

#include <QObject>

class EffectLayer;
class MotionPreference;
class QWidget;

// The selected row of a list: a faint accent fill with rounded corners behind it, sprung in and
// out (at once under reduced motion). Owned by the widget.
class SlidingSelectionModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlidingSelectionModifier)

public:
    static SlidingSelectionModifier *attach(QWidget *target, bool isSelected, const MotionPreference &motion);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    EffectLayer *layer() const { return m_layer; }

private:
    SlidingSelectionModifier(QWidget *target, bool isSelected, const MotionPreference &motion);
    QColor accent() const;

    QWidget *m_target;
    const MotionPreference &m_motion;
    bool m_isSelected;
    EffectLayer *m_layer;
};
