#pragma once

#include "ReferencePicture.h"

#include "ui/design/EffectLayer.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QSequentialAnimationGroup>
#include <QString>
#include <QWidget>

// Renders a widget as the user would see it once its animations have settled. When VELLOX_DESIGN_RENDER_DIR is set, the
// picture is also saved there as <name>.png for looking at by eye.
inline QImage renderForCheck(QWidget &widget, const QString &name)
{
    widget.ensurePolished();
    widget.adjustSize();
    // Entrances and hover effects are drawn at rest, however far their animations have run.
    for (EffectLayer *layer : widget.findChildren<EffectLayer *>()) {
        if (QAbstractAnimation *animation = layer->animation())
            animation->setCurrentTime(animation->totalDuration());
    }
    const QImage image = widget.grab().toImage();
    const QString dir = qEnvironmentVariable("VELLOX_DESIGN_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// The appearance a widget is rendered in.
enum class RenderAppearance {
    light,
    dark
};

// As renderForCheck(), in the fixed light or dark palette of the reference pictures (the
// application's and the widget's, since the tokens read the application's), saved as
// <name>-light.png or <name>-dark.png. The application's palette is put back afterwards.
inline QImage renderInAppearance(QWidget &widget, const QString &name, RenderAppearance appearance)
{
    const bool dark = appearance == RenderAppearance::dark;
    const QPalette before = QApplication::palette();
    const QPalette palette = dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette();
    QApplication::setPalette(palette);
    widget.setPalette(palette);
    const QImage image = renderForCheck(widget, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    QApplication::setPalette(before);
    return image;
}
