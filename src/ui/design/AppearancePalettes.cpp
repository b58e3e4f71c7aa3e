/*
 * Supplies one palette taken from the application's current style and one built from fixed dark
 * colours.
 */
#include "ui/design/AppearancePalettes.h"

#include <QApplication>
#include <QColor>
#include <QStyle>

QPalette AppearancePalettes::light()
{
    return QApplication::style()->standardPalette();
}

QPalette AppearancePalettes::dark()
{
    // A default palette starts from the application's colours, so roles not set below, such as
    // links, keep those.
    QPalette palette;
    const QColor window(30, 30, 32);
    const QColor text(236, 236, 236);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(44, 44, 46));
    palette.setColor(QPalette::AlternateBase, QColor(54, 54, 56));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 60));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 145));
    palette.setColor(QPalette::ToolTipBase, QColor(58, 58, 60));
    palette.setColor(QPalette::ToolTipText, text);
    // Setting a role without a group writes it for all groups, disabled included. These dimmer
    // colours must therefore come after the general ones, or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 124));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 124));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 124));
    return palette;
}
