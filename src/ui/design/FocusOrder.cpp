#include "ui/design/FocusOrder.h"

#include <QApplication>
#include <QLineF>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// The part inside `widget` its focus goes to (a field made of a frame and its line edit), else null.
QWidget *innerProxy(const QWidget *widget)
{
    QWidget *proxy = widget->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy && widget->isAncestorOf(proxy) ? proxy : nullptr;
}

bool takesTab(const QWidget *widget)
{
    const QWidget *inner = innerProxy(widget);
    if (!inner && widget->focusProxy())
        return false; // its focus goes to a control elsewhere, a stop of its own
    return ((inner ? inner : widget)->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

namespace FocusOrder {

QList<QWidget *> tabStops(QWidget *part)
{
    QList<QWidget *> stops;
    if (!part)
        return stops;
    // A control made of parts is one stop: the parts inside it move with it.
    QList<const QWidget *> composites;
    const auto take = [&](QWidget *widget) {
        for (const QWidget *composite : std::as_const(composites)) {
            if (composite->isAncestorOf(widget))
                return;
        }
        if (!takesTab(widget))
            return;
        stops.append(widget);
        if (innerProxy(widget))
            composites.append(widget);
    };
    take(part);
    // The chain is a ring through the whole window: once round from the part.
    for (QWidget *widget = part->nextInFocusChain(); widget && widget != part; widget = widget->nextInFocusChain()) {
        if (part->isAncestorOf(widget))
            take(widget);
    }
    return stops;
}

void chain(const QList<QWidget *> &parts)
{
    // A part inside an earlier one (a pane named before the column around it) adds only what the
    // earlier ones did not chain.
    QList<QWidget *> stops;
    for (QWidget *part : parts) {
        for (QWidget *stop : tabStops(part)) {
            if (!stops.contains(stop))
                stops.append(stop);
        }
    }
    // A control made of parts is chained as a whole (its parts stay beside it, where Tab meets the
    // control and passes its focus on to the part inside): the window's chain moves only what takes
    // focus itself, so it takes the Tab policy of that part.
    for (QWidget *stop : std::as_const(stops)) {
        if (const QWidget *inner = innerProxy(stop); inner && stop->focusPolicy() == Qt::NoFocus)
            stop->setFocusPolicy(inner->focusPolicy());
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

QWidget *stopBefore(QWidget *part)
{
    if (!part)
        return nullptr;
    for (QWidget *widget = part->previousInFocusChain(); widget && widget != part;
         widget = widget->previousInFocusChain()) {
        if (!part->isAncestorOf(widget) && widget->isVisible() && takesTab(widget))
            return widget;
    }
    return nullptr;
}

QWidget *stopBeforeShown(QWidget *part)
{
    if (!part)
        return nullptr;
    const auto shownStop = [](const QWidget *widget) { return widget->isVisible() && takesTab(widget); };
    // The first of its shown stops that Tab reaches from outside it.
    for (QWidget *stop : tabStops(part)) {
        if (!shownStop(stop))
            continue;
        for (QWidget *widget = stop->previousInFocusChain(); widget && widget != stop;
             widget = widget->previousInFocusChain()) {
            if (!shownStop(widget))
                continue;
            if (widget == part || part->isAncestorOf(widget))
                break; // a stop of the part comes first: Tab enters it elsewhere
            return widget;
        }
    }
    return stopBefore(part);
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

QWidget *nearestStop(QWidget *part, const QRect &place)
{
    if (!part || !place.isValid())
        return nullptr;
    const QPointF centre = QRectF(place).center();
    QWidget *nearest = nullptr;
    qreal shortest = std::numeric_limits<qreal>::max();
    for (QWidget *stop : tabStops(part)) {
        if (stop == part || !stop->isVisibleTo(part) || !stop->isEnabled())
            continue;
        // From the middle of where the control stood to the nearest point of this one.
        const QRectF at(stop->mapTo(part, QPoint(0, 0)), stop->size());
        const QPointF closest(std::clamp(centre.x(), at.left(), at.right()),
                              std::clamp(centre.y(), at.top(), at.bottom()));
        const qreal distance = QLineF(centre, closest).length();
        if (distance < shortest) {
            shortest = distance;
            nearest = stop;
        }
    }
    return nearest;
}

} // namespace FocusOrder
