#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The application's windows as the control socket's `open`, `close` and `grab` reach them, provided by the
// shell (this area has no widgets). Windows are named "main", "settings", "about" and
// "matter:<number>".
// Main thread.
class TestControlWindows
{
public:
    virtual ~TestControlWindows() = default;

    // Called once with no error when the window is on screen, else with an error text.
    using Opened = std::function<void(std::optional<QString> error)>;

    // Opens the named window, or raises it when it is open, and calls `opened` once it is on screen
    // (shown, and exposed by the window system): at once for a window that already is, or with an
    // error text for an unknown name or a window that goes before it is on screen. A window the
    // window system never shows leaves `opened` uncalled: the caller sets its own time limit.
    virtual void openWindow(const QString &window, Opened opened) = 0;
    // Closes the named window as its close button would, once the caller has returned (closing the
    // last window may end the application); an error text when it is not open.
    virtual std::optional<QString> closeWindow(const QString &window) = 0;
    // Writes the named window as it shows now, with its open menus and sheets drawn over it, as a PNG
    // at `path`; an error text when it is not open or the file cannot be written.
    virtual std::optional<QString> grabWindow(const QString &window, const QString &path) = 0;

    // Lays the named window out at `size` (an invalid size: the smallest it takes; 0 x 0: the size it has),
    // writes its picture as a PNG at `path` (none when empty), puts what it shows (LayoutFacts) in `facts`
    // and gives it back its size; an error text when it is not open or the picture cannot be written.
    virtual std::optional<QString> layoutWindow(const QString &window, const QSize &size, const QString &path,
                                                QJsonObject &facts) = 0;

    // Answers the named window's next file panel with `paths` (absolute; none: as if cancelled)
    // without showing it; an error text when the window is not open.
    virtual std::optional<QString> answerFilePanel(const QString &window, const QStringList &paths) = 0;

    // Presses and releases `keys` (one key with its modifiers as written: "Return", "Tab",
    // "Shift+Tab", "Space", "Down") as the keyboard would: on the menu open over the named window when
    // there is one, else on the control that has the keyboard focus in the window's open sheet, or in
    // the window when no sheet is open (the sheet or the window itself when no control has it); a key
    // the control leaves goes on to its parents. `pressing` is told what takes the key (its object
    // name) just before it is pressed: a key that opens a menu returns only once the menu has closed.
    // An error text when nothing was pressed.
    virtual std::optional<QString> pressKey(const QString &window, const QString &keys,
                                            const std::function<void(const QString &target)> &pressing) = 0;

    // The appearance the application is drawn in: "light" or "dark".
    virtual QString appearance() const = 0;
    // Draws the application in `appearance` ("light" or "dark"); false for another name.
    virtual bool setAppearance(const QString &appearance) = 0;
};
