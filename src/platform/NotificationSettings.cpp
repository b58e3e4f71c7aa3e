/*
 * Picks the first installed settings program and describes how to start it; open() then hands that
 * description to the process runner.
 */
#include "platform/NotificationSettings.h"

#include "foundation/process/ProcessRunner.h"

#include <QStringList>

#include <array>

std::optional<ProcessSpec> NotificationSettings::command(
    const std::function<QString(const QString &name)> &findExecutable)
{
    struct Candidate
    {
        QString program;
        QStringList arguments;
    };
    const std::array candidates{
        Candidate{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        Candidate{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
    };
    // The order is the preference: with both programs installed the first is returned.
    for (const Candidate &candidate : candidates) {
        const QString executable = findExecutable(candidate.program);
        // An empty result means not found, so the next candidate is tried.
        if (executable.isEmpty())
            continue;
        ProcessSpec launch;
        launch.executable = executable;
        launch.arguments = candidate.arguments;
        launch.captureOutput = false;
        return launch;
    }
    return std::nullopt;
}

// The result of run() is discarded, so the caller is not told whether the start worked.
void NotificationSettings::open(ProcessRunner &runner, const ProcessSpec &launch)
{
    (void)runner.run(launch);
}
