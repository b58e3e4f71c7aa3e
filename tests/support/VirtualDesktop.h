#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <optional>

// A desktop of its own for a test: an X server in memory (Xvfb) on a free display, 1280x800, with
// the openbox window manager running on it, so that the real application meets a window manager
// that stacks, focuses and decorates its windows as a user's desktop does. What the window manager
// reports (the active window, the stacking order, a window's title and the window it is transient
// for) is read with xprop. Stopped when destroyed.
class VirtualDesktop final
{
public:
    using WindowId = quint32;

    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop &) = delete;
    VirtualDesktop &operator=(const VirtualDesktop &) = delete;

    // Why a desktop cannot be had on this machine (a program missing); empty when it can.
    static QString missingPrograms();

    // Starts the server and the window manager; false, with the reason in error(), when either fails.
    bool start();
    QString error() const { return m_error; }
    // ":<number>", for DISPLAY.
    QString display() const { return m_display; }

    // The window the window manager made active; none while no window is.
    std::optional<WindowId> activeWindow() const;
    // The managed windows, bottom first.
    QList<WindowId> stackingOrder() const;
    // The window's title as the window manager shows it.
    QString title(WindowId window) const;
    // The window the window is transient for; none when it is for no window.
    std::optional<WindowId> transientFor(WindowId window) const;
    // The managed window with this title (followed by the application's name or not), the topmost
    // one when several have it.
    std::optional<WindowId> windowTitled(const QString &title) const;

private:
    // xprop's answer for one property of the root (no window) or of a window: empty when the property
    // is not set, none when xprop failed (no server).
    std::optional<QString> property(const QString &name, std::optional<WindowId> window = std::nullopt) const;
    bool windowManagerRuns() const;
    // The server on the first free display from `from` on: its number, or -1 when none started.
    int startServer(int from);
    bool startWindowManager();
    // Ends the window manager and the server.
    void stop();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
};
