#pragma once

#include <QString>

// What the application asks of its windowing layer; the shell implements it. The application
// state, the request inbox and the delegate hold it by reference and never see a window.
class AppWindows
{
public:
    virtual ~AppWindows() = default;

    // Opens the main window when it is closed, and raises it.
    virtual void openMainWindow() = 0;
    // Opens the matter's own window, or raises the one already open for the number.
    virtual void openMatterWindow(const QString &matterNumber) = 0;
    // Brings the application in front of other applications (opening the main window if need be).
    virtual void activateApplication() = 0;
    // The main window is open and visible.
    virtual bool mainWindowIsOpen() const = 0;
    // Puts the main window in its remembered place, when it is open.
    virtual void placeMainWindow() = 0;
};
