#pragma once

#include <functional>

class MenuCommandModel;
class QMenuBar;

// Fills a window's menu bar from the menu model: one action per command with its shortcut, kept
// enabled as the model says, and the Open Recent submenu rebuilt whenever the model's rows change.
// The application menu also carries the desktop's Settings... (Ctrl+,) and Quit (Ctrl+Q)
// commands.
namespace MenuBarBuilder {

// `openSettings` backs the application menu's "Settings..." item (the desktop's Preferences key).
void populate(QMenuBar &bar, MenuCommandModel &model, std::function<void()> openSettings);

} // namespace MenuBarBuilder
