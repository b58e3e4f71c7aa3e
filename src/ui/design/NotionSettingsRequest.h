#pragma once

#include <functional>

class NotificationHub;
class UserDefaults;

// The "Open Notion Settings" recovery action of the error banners: records the pane the settings
// window is to show, opens the window (or brings it forward), and once the event loop has turned
// asks a window that is already open to switch to its Notion pane.
class NotionSettingsRequest final
{
public:
    static constexpr auto kNotionSection = "Notion";

    // `openSettings` opens or raises the settings window.
    NotionSettingsRequest(UserDefaults &defaults, NotificationHub &hub, std::function<void()> openSettings);

    void request() const;

private:
    UserDefaults *m_defaults;
    NotificationHub *m_hub;
    std::function<void()> m_openSettings;
};
