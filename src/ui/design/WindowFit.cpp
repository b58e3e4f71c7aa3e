#include "ui/design/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize WindowFit::withinScreen(const QWidget &window, const QSize &size)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    return size.boundedTo(screen->availableGeometry().size()).expandedTo(window.minimumSize());
}

void WindowFit::resizeWithinScreen(QWidget &window, const QSize &size)
{
    window.resize(withinScreen(window, size));
}
