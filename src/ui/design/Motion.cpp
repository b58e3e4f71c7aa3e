#include "ui/design/Motion.h"

#include <cmath>

QEasingCurve MotionPreset::easingCurve() const
{
    switch (kind) {
    case Kind::easeOut:
        return QEasingCurve(QEasingCurve::OutCubic);
    case Kind::easeInOut:
        return QEasingCurve(QEasingCurve::InOutCubic);
    case Kind::spring: {
        // Under-damped springs overshoot; an elastic-out curve with a matching period shows that.
        if (dampingFraction >= 1.0)
            return QEasingCurve(QEasingCurve::OutCubic);
        QEasingCurve curve(QEasingCurve::OutBack);
        curve.setOvershoot(qreal(1.70158 * (1.0 - dampingFraction) / 0.3));
        return curve;
    }
    }
    return QEasingCurve(QEasingCurve::Linear);
}

std::chrono::milliseconds MotionPreset::playTime() const
{
    const double seconds = kind == Kind::spring ? response * (1.0 + (1.0 - dampingFraction)) : duration;
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

MotionPreset MotionPreset::spring(double springResponse, double damping)
{
    return MotionPreset{Kind::spring, 0, springResponse, damping, 0};
}

namespace Motion {

const MotionPreset &quick()
{
    static const MotionPreset preset{MotionPreset::Kind::easeOut, 0.15};
    return preset;
}

const MotionPreset &standard()
{
    static const MotionPreset preset{MotionPreset::Kind::easeInOut, 0.25};
    return preset;
}

const MotionPreset &gentle()
{
    static const MotionPreset preset{MotionPreset::Kind::easeInOut, 0.35};
    return preset;
}

const MotionPreset &snappySpring()
{
    static const MotionPreset preset = MotionPreset::spring(0.35, 0.7);
    return preset;
}

const MotionPreset &bouncySpring()
{
    static const MotionPreset preset = MotionPreset::spring(0.4, 0.6);
    return preset;
}

const MotionPreset &smoothSpring()
{
    static const MotionPreset preset = MotionPreset::spring(0.5, 0.8);
    return preset;
}

} // namespace Motion
