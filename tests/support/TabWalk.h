#pragma once

#include "LayoutCheck.h"

#include "ui/design/FocusGlowModifier.h"

#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QWidget>

// What Tab reaches in a window, as a user pressing it finds it: the controls in the order they take
// the focus, each by its identifier, and the flat buttons among them that do not show it. A walk that stops on one
// control (a field that types the Tab as a character) or never comes back to where it began ends
// early, and says so.
struct TabWalk
{
    QStringList stops;    // from the control focused when the walk began, once round
    bool trapped = false; // Tab stayed on one control
    QStringList unmarked; // flat buttons among the stops that look the same focused as not
};

// The name a stop is listed by: the identifier of the control or of the nearest named widget
// around it (a line edit inside a search field), else its accessible name.
inline QString tabStopName(QWidget *control)
{
    for (QWidget *widget = control; widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            return name;
        if (widget->isWindow())
            break;
    }
    const QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
    return spoken ? spoken->text(QAccessible::Name) : QString();
}

// `window` around `control` (and a few pixels beyond it) as drawn now, its animations at their end.
inline QImage pictureAround(QWidget &window, QWidget &control)
{
    for (QAbstractAnimation *animation : window.findChildren<QAbstractAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
            animation->setCurrentTime(animation->totalDuration());
    }
    QApplication::processEvents();
    const QRect area = QRect(control.mapTo(&window, QPoint(0, 0)), control.size()).adjusted(-4, -4, 4, 4);
    return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// A button drawn without a frame of its own for the style to mark the focus on.
inline bool isFlatButton(const QWidget &control)
{
    const auto *push = qobject_cast<const QPushButton *>(&control);
    const auto *tool = qobject_cast<const QToolButton *>(&control);
    return (push && push->isFlat()) || (tool && tool->autoRaise());
}

// Whether `control`, focused, shows it: focused and not, at least half its outline's length in pixels
// differ with a contrast of 1.5 or more. It keeps the focus.
inline bool showsFocus(QWidget &window, QWidget &control)
{
    const QImage focused = pictureAround(window, control);
    control.clearFocus();
    const QImage unfocused = pictureAround(window, control);
    control.setFocus(Qt::TabFocusReason);
    int changed = 0;
    for (int y = 0; y < std::min(focused.height(), unfocused.height()); ++y) {
        for (int x = 0; x < std::min(focused.width(), unfocused.width()); ++x)
            changed += LayoutCheck::contrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 1.5 ? 1 : 0;
    }
    return changed >= (control.width() + control.height()) * focused.devicePixelRatio();
}

// Shows and activates `window` and presses Tab from its focused control (or its first stop) until
// the focus comes back there, at most `limit` times, with each stop's focus pictured. Flat buttons
// show their focus as the application has them show it.
inline TabWalk walkTab(QWidget &window, int limit = 60)
{
    TabWalk walk;
    QObject marks;
    FocusGlowModifier::markFlatButtons(&marks);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return walk;
    QWidget *first = QApplication::focusWidget();
    if (!first || !window.isAncestorOf(first)) {
        QTest::keyClick(&window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    } else if (isFlatButton(*first)) {
        // Focused before the marks were set (the application sets them as it starts): it takes the
        // focus again, as it would have with them.
        first->clearFocus();
        first->setFocus(Qt::TabFocusReason);
    }
    QWidget *current = first;
    for (int press = 0; current && press < limit; ++press) {
        walk.stops.append(tabStopName(current));
        if (isFlatButton(*current) && !showsFocus(window, *current))
            walk.unmarked.append(walk.stops.last());
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        if (next == current) {
            walk.trapped = true;
            break;
        }
        if (next == first)
            break;
        current = next;
    }
    return walk;
}
