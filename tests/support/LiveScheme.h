#pragma once

#include "LayoutCheck.h"
#include "ReferencePicture.h"

#include "ui/design/ColorSchemePreference.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

// A change of colour scheme while windows are open, made the way the application makes it, and the
// contrast of every label's words as its window draws them afterwards.
namespace LiveScheme {

// The contrast words reach against their ground.
inline constexpr double kFloor = 4.5;

// Switches the application (and every open window) to `scheme` through the application's own
// preference object, and lets the windows repaint.
inline void switchTo(ColorSchemePreference &preference, ColorScheme scheme)
{
    preference.setScheme(scheme);
    QTest::qWait(50);
    QApplication::processEvents();
}

// The visible, enabled labels of `window` whose words reach less than `minimum` against their
// ground on the window's picture now: the ground is the colour most of the label's pixels have,
// the words the pixel farthest from it. Each as "<name or text>: <ratio>".
inline QStringList unreadableLabels(QWidget &window, double minimum)
{
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = picture.devicePixelRatio();
    QStringList found;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || !label->isEnabled() || label->text().trimmed().isEmpty())
            continue;
        const QPoint origin = label->mapTo(&window, QPoint(0, 0));
        const QRect shown = label->visibleRegion().boundingRect().translated(origin);
        const QRect area(QPoint(int(shown.left() * scale), int(shown.top() * scale)),
                         QPoint(int(shown.right() * scale), int(shown.bottom() * scale)));
        if (!picture.rect().contains(area) || area.width() < 4 || area.height() < 4)
            continue;
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[line[x] | 0xff000000];
        }
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        }
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, LayoutCheck::contrastRatio(it.key(), ground));
        if (best < minimum) {
            const QString name = label->objectName().isEmpty() ? label->text().left(40) : label->objectName();
            found.append(name + QStringLiteral(": ") + QString::number(best, 'f', 2));
        }
    }
    return found;
}

} // namespace LiveScheme
