#pragma once

#include "appmodel/TestControlWindows.h"

#include <functional>

class ColorSchemePreference;
class DialogService;
class QWidget;

// The shell's windows for the control socket: opened and closed by name, pictured, and drawn in the light or
// dark appearance whatever the desktop's (from then on). Main thread.
class ShellControlWindows final : public TestControlWindows
{
public:
    struct Hooks
    {
        // The open window of a name, or null.
        std::function<QWidget *(const QString &window)> find;
        // Opens the window of a name; false for a name that is none.
        std::function<bool(const QString &window)> open;
        // The dialogs of the open window of a name, or null.
        std::function<DialogService *(const QString &window)> dialogs;
    };

    // `colorScheme` outlives this.
    ShellControlWindows(Hooks hooks, ColorSchemePreference &colorScheme);

    void openWindow(const QString &window, Opened opened) override;
    std::optional<QString> closeWindow(const QString &window) override;
    std::optional<QString> grabWindow(const QString &window, const QString &path) override;
    std::optional<QString> layoutWindow(const QString &window, const QSize &size, const QString &path,
                                        QJsonObject &facts) override;
    std::optional<QString> answerFilePanel(const QString &window, const QStringList &paths) override;
    std::optional<QString> pressKey(const QString &window, const QString &keys,
                                    const std::function<void(const QString &target)> &pressing) override;
    QString appearance() const override;
    bool setAppearance(const QString &appearance) override;

private:
    Hooks m_hooks;
    ColorSchemePreference &m_colorScheme;
};
