#pragma once

#include "ui/design/Motion.h"

#include <QColor>
#include <QPointF>

#include <chrono>
#include <optional>

// How an interaction effect dresses a widget at one moment: a transform and opacity of the whole,
// a shadow of its shape, a rounded fill behind it and a rounded outline over it. The default look
// leaves the widget as it is.
struct EffectLook
{
    qreal scale = 1; // about the widget's centre
    qreal opacity = 1;
    QPointF offset; // y grows downwards

    QColor shadowColor = QColor(0, 0, 0, 0);
    qreal shadowRadius = 0;
    QPointF shadowOffset;

    QColor backgroundColor = QColor(0, 0, 0, 0);
    qreal backgroundRadius = 0;

    // The outline: a soft line (blurred) under a crisp one, both along the widget's edge.
    QColor softStrokeColor = QColor(0, 0, 0, 0);
    qreal softStrokeWidth = 0;
    qreal softStrokeBlur = 0;
    QColor crispStrokeColor = QColor(0, 0, 0, 0);
    qreal crispStrokeWidth = 0;
    qreal strokeRadius = 0;

    bool operator==(const EffectLook &other) const = default;

    // True when the look changes nothing about the widget.
    bool isPlain() const;
    // The look `progress` of the way from `from` to `to` (progress may overshoot 0..1, as springs do).
    static EffectLook interpolated(const EffectLook &from, const EffectLook &to, qreal progress);
};

// How a change of look is played: at once (no curve), or along a curve after a delay.
struct EffectTransition
{
    std::optional<MotionPreset> curve;
    std::chrono::milliseconds delay{0};

    static EffectTransition atOnce() { return {}; }
    static EffectTransition along(const MotionPreset &preset, std::chrono::milliseconds after = {})
    {
        return {preset, after};
    }
};
