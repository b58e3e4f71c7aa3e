#include "ui/design/FocusOrder.h"

#include <QApplication>
#include <QWidget>

namespace FocusOrder {

QList<QWidget *> tabStops(QWidget *part)
{
    QList<QWidget *> stops;
    if (!part)
        return stops;
    const auto takesTab = [](const QWidget *widget) {
        return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
    };
    if (takesTab(part))
        stops.append(part);
    // The chain is a ring through the whole window: once round from the part.
    for (QWidget *widget = part->nextInFocusChain(); widget && widget != part; widget = widget->nextInFocusChain()) {
        if (part->isAncestorOf(widget) && takesTab(widget))
            stops.append(widget);
    }
    return stops;
}

void chain(const QList<QWidget *> &parts)
{
    QList<QWidget *> stops;
    for (QWidget *part : parts)
        stops.append(tabStops(part));
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

bool focusFirst(QWidget *part)
{
    if (!part)
        return false;
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == part || part->isAncestorOf(focused)))
        return true;
    for (QWidget *stop : tabStops(part)) {
        if (stop->isVisibleTo(part->window()) && stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace FocusOrder
