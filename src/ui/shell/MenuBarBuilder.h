#pragma once

#include <functional>

class MenuCommandModel;
class QMenuBar;
class TestControlRegistry;

// Fills a window's menu bar from the menu model: one action per command with its shortcut, kept
// enabled as the model says, and the Open Recent submenu rebuilt whenever the model's rows change.
// The application menu also carries the desktop's Settings... (Ctrl+,) and Quit (Ctrl+Q)
// commands. Each menu is registered with the automation hooks under its object name ("menu.file")
// as a menu item that opens it (or closes it when open), and Settings... as "menu.app.settings"; the
// commands are registered by the model.
namespace MenuBarBuilder {

// `openSettings` backs the application menu's "Settings..." item (the desktop's Preferences key);
// `registry` (may be null) gets the menus while the bar exists.
void populate(QMenuBar &bar, MenuCommandModel &model, std::function<void()> openSettings,
              TestControlRegistry *registry);

} // namespace MenuBarBuilder
