#pragma once

#include <QColor>
#include <QObject>

class EffectLayer;
class QWidget;

// A glow around a field while it has the keyboard focus (it or a widget inside it): a soft and a
// crisp rounded outline in `color` over a faint glow of the same colour, faded in and out with the
// standard curve whatever the motion setting. Owned by the widget.
class FocusGlowModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusGlowModifier)

public:
    static FocusGlowModifier *attach(QWidget *target, const QColor &color, double cornerRadius);
    // While `owner` lives, every flat button of the application (a flat push button, an auto-raised
    // tool button) glows in its accent colour from the first time it takes the focus: it has no frame
    // for the style to mark the focus on. The application does it once for all its windows.
    static void markFlatButtons(QObject *owner);

    bool isFocused() const { return m_isFocused; }
    // For fields whose focus is not a widget's keyboard focus; otherwise the focus is followed.
    void setFocused(bool focused);
    EffectLayer *layer() const { return m_layer; }

private:
    FocusGlowModifier(QWidget *target, const QColor &color, double cornerRadius);

    QWidget *m_target;
    const QColor m_color;
    const double m_cornerRadius;
    bool m_isFocused = false;
    EffectLayer *m_layer;
};
