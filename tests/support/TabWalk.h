#pragma once

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// What Tab reaches in a window, as a user pressing it finds it: the controls in the order they take
// the focus, each by its identifier. A walk that stops on one control (a field that types the Tab
// as a character) or never comes back to where it began ends early, and says so.
struct TabWalk
{
    QStringList stops;    // from the control focused when the walk began, once round
    bool trapped = false; // Tab stayed on one control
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

// Shows and activates `window` and presses Tab from its focused control (or its first stop) until
// the focus comes back there, at most `limit` times.
inline TabWalk walkTab(QWidget &window, int limit = 60)
{
    TabWalk walk;
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return walk;
    QWidget *first = QApplication::focusWidget();
    if (!first || !window.isAncestorOf(first)) {
        QTest::keyClick(&window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    QWidget *current = first;
    for (int press = 0; current && press < limit; ++press) {
        walk.stops.append(tabStopName(current));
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
