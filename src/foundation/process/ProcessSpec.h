#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// One run of an external program: an explicit executable path and an argument list, never a
// shell command line. Callers fill every field but `priority`, which stays Normal unless lowered.
struct ProcessSpec
{
    // Absolute path of the program; it is started as it is, without a PATH search.
    QString executable;
    // Passed to the program in order, each one as it is.
    QStringList arguments;
    // Laid over the inherited environment (after LANG and LC_ALL are set to "en_US.UTF-8", or
    // "C.UTF-8" where the machine lacks it, so an entry here replaces those too); absent means no
    // extra entries.
    std::optional<QMap<QString, QString>> environment;
    // The folder the child starts in; absent leaves it in the application's current folder, and a
    // folder that is missing or unreadable gives the private temporary folder instead.
    std::optional<QString> workingDirectory;
    // True: standard output and standard error are collected and returned. False: the child
    // writes to the application's own streams.
    bool captureOutput = true;
    // Absent means no time-out.
    std::optional<std::chrono::milliseconds> timeout;

    enum class Priority {
        // The application's own: for work somebody waits for.
        Normal,
        // The lowest there is, for work nobody waits for (warming caches ahead of their use): the
        // child starts at it, and so does whatever the child starts, so that it takes a processor
        // only from other work of its kind and leaves it at once to the application's threads.
        Lowest
    };
    Priority priority = Priority::Normal;
};
