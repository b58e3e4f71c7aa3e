#pragma once

#include "ui/design/EffectLook.h"

#include <QGraphicsEffect>

#include <vector>

class QWidget;

// The one graphics effect of a widget that interaction effects dress: each effect keeps its own
// look here as a layer, and the layers are drawn together (transforms and opacities multiplied,
// fills behind, outlines over, shadows under). A widget can carry only one graphics effect, so
// effects share it through `of`. Qt draws a graphics effect inside another one poorly (it warns
// of a second painter), so decorate either a widget or its descendants, not both: the styled
// fields carry their own glow.
class DecorationEffect final : public QGraphicsEffect
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DecorationEffect)

public:
    // The widget's decoration effect, installed on first use.
    static DecorationEffect *of(QWidget *widget);

    void setLayer(const QObject *owner, const EffectLook &look);
    void removeLayer(const QObject *owner);

    // The transform and opacity of all layers together.
    qreal scale() const;
    qreal opacity() const;
    QPointF offset() const;

protected:
    QRectF boundingRectFor(const QRectF &sourceRect) const override;
    void draw(QPainter *painter) override;

private:
    explicit DecorationEffect(QObject *parent);
    bool isPlain() const;
    // Whether every layer only fills behind the widget or outlines it crisply: no transform, fading,
    // shadow or blur. Such a look is drawn around the widget's own drawing, in place. The others
    // draw the widget into a picture first, and before rendering one Qt sends every widget of the
    // window the moves and resizes it still has due (hidden ones too), on every frame.
    bool isDrawnInPlace() const;
    void drawInPlace(QPainter *painter);

    std::vector<std::pair<const QObject *, EffectLook>> m_layers;
};
