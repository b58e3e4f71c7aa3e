#include "ui/design/WidgetPicture.h"

#include "foundation/files/AtomicFile.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Whether the top-level `widget` is drawn over `window`: an open menu (menus belong to no window), or
// a sheet, dialog or other window whose parent is `window`.
bool isOver(const QWidget &widget, const QWidget &window)
{
    if (&widget == &window || !widget.isVisible())
        return false;
    if (qobject_cast<const QMenu *>(&widget))
        return true;
    // A sheet over the window, or over one of its sheets.
    for (const QWidget *parent = widget.parentWidget(); parent; parent = parent->window()->parentWidget()) {
        if (parent->window() == &window)
            return true;
    }
    return false;
}

} // namespace

QList<QWidget *> WidgetPicture::windowsOver(const QWidget &window)
{
    QList<QWidget *> over;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (isOver(*widget, window))
            over.append(widget);
    }
    // A sheet before the sheets and alerts opened over it (the application lists its windows in no
    // particular order), and menus last.
    const auto layer = [](const QWidget *widget) {
        int depth = 0;
        for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->window()->parentWidget())
            ++depth;
        return std::pair(qobject_cast<const QMenu *>(widget) != nullptr, depth);
    };
    std::stable_sort(over.begin(), over.end(),
                     [&](const QWidget *first, const QWidget *second) { return layer(first) < layer(second); });
    return over;
}

QImage WidgetPicture::ofWindow(QWidget &window)
{
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QList<QWidget *> over = windowsOver(window);
    for (QWidget *widget : over)
        painter.drawPixmap(widget->mapToGlobal(QPoint(0, 0)) - origin, widget->grab());
    painter.end();
    return picture.toImage();
}

std::optional<QString> WidgetPicture::save(const QImage &image, const QString &path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return QStringLiteral("The picture could not be made");
    const auto written = writeFileAtomically(path, png);
    if (!written)
        return written.error().text();
    return std::nullopt;
}
