#pragma once

#include "foundation/process/ProcessSpec.h"

#include <functional>
#include <optional>

class ProcessRunner;

// The desktop's notification settings: GNOME's Settings, else KDE's System Settings, found on
// PATH and started with fixed arguments (never through a shell).
namespace NotificationSettings {
// The program that opens them with its arguments; none when neither desktop's settings is
// installed. `findExecutable` looks a program up by name (QStandardPaths::findExecutable).
std::optional<ProcessSpec> command(const std::function<QString(const QString &name)> &findExecutable);
// Starts `launch` through `runner` without waiting for it.
void open(ProcessRunner &runner, const ProcessSpec &launch);
} // namespace NotificationSettings
