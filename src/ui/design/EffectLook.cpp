#include "ui/design/EffectLook.h"

namespace {

qreal mix(qreal from, qreal to, qreal t)
{
    return from + (to - from) * t;
}

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    // A fully clear end takes the other end's hue, so that fading in or out changes only the alpha.
    const QColor a = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    const QColor b = to.alpha() == 0 ? QColor(a.red(), a.green(), a.blue(), 0) : to;
    const auto channel = [t](float x, float y) { return std::clamp(float(mix(x, y, t)), 0.0f, 1.0f); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                            channel(a.alphaF(), b.alphaF()));
}

} // namespace

bool EffectLook::isPlain() const
{
    return scale == 1 && opacity == 1 && offset.isNull() && shadowColor.alpha() == 0 && backgroundColor.alpha() == 0
        && softStrokeColor.alpha() == 0 && crispStrokeColor.alpha() == 0;
}

EffectLook EffectLook::interpolated(const EffectLook &from, const EffectLook &to, qreal progress)
{
    EffectLook look;
    look.scale = mix(from.scale, to.scale, progress);
    look.opacity = std::clamp(mix(from.opacity, to.opacity, progress), 0.0, 1.0);
    look.offset = from.offset + (to.offset - from.offset) * progress;
    look.shadowColor = mix(from.shadowColor, to.shadowColor, progress);
    look.shadowRadius = std::max(0.0, mix(from.shadowRadius, to.shadowRadius, progress));
    look.shadowOffset = from.shadowOffset + (to.shadowOffset - from.shadowOffset) * progress;
    look.backgroundColor = mix(from.backgroundColor, to.backgroundColor, progress);
    look.backgroundRadius = mix(from.backgroundRadius, to.backgroundRadius, progress);
    look.softStrokeColor = mix(from.softStrokeColor, to.softStrokeColor, progress);
    look.softStrokeWidth = std::max(0.0, mix(from.softStrokeWidth, to.softStrokeWidth, progress));
    look.softStrokeBlur = std::max(0.0, mix(from.softStrokeBlur, to.softStrokeBlur, progress));
    look.crispStrokeColor = mix(from.crispStrokeColor, to.crispStrokeColor, progress);
    look.crispStrokeWidth = std::max(0.0, mix(from.crispStrokeWidth, to.crispStrokeWidth, progress));
    look.strokeRadius = mix(from.strokeRadius, to.strokeRadius, progress);
    return look;
}
