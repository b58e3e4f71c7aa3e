#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Renders a widget as the user would see it. When VELLOX_DESIGN_RENDER_DIR is set, the picture is
// also saved there as <name>.png for looking at by eye.
inline QImage renderForCheck(QWidget &widget, const QString &name)
{
    widget.ensurePolished();
    widget.adjustSize();
    const QImage image = widget.grab().toImage();
    const QString dir = qEnvironmentVariable("VELLOX_DESIGN_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}
