#pragma once

#include <QEasingCurve>

#include <chrono>

// One shared animation curve. Springs are given by response and damping fraction and drawn with
// an approximating easing curve over their settling time.
struct MotionPreset
{
    enum class Kind {
        easeOut,
        easeInOut,
        spring
    };

    Kind kind;
    double duration = 0;        // ease curves: seconds
    double response = 0;        // springs: seconds
    double dampingFraction = 0; // springs
    double blendDuration = 0;   // springs

    // The curve and length a QPropertyAnimation plays this preset with.
    QEasingCurve easingCurve() const;
    std::chrono::milliseconds playTime() const;

    static MotionPreset spring(double response, double dampingFraction);
};

// The six shared motion presets, each made once on first use.
namespace Motion {
const MotionPreset &quick();
const MotionPreset &standard();
const MotionPreset &gentle();
const MotionPreset &snappySpring();
const MotionPreset &bouncySpring();
const MotionPreset &smoothSpring();
} // namespace Motion
