#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Asks the user for one existing folder: a window-modal folder panel over `parent` with `message`
// and the accept button "Open". `done` receives the chosen folder, or none when the user cancels.
// Screens take the panel as a value so that tests answer it.
using FolderPanel = std::function<void(QWidget *parent, const QString &message,
                                       std::function<void(const std::optional<QString> &folder)> done)>;

namespace FolderPanels {
// The desktop's folder dialog.
FolderPanel system();
} // namespace FolderPanels
