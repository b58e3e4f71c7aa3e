#pragma once

#include <QString>
#include <QStringList>

// The one-time move out of an earlier application container, run by the process entry before
// anything else. On this platform the application never ran inside a container, so there is never
// anything to copy: a first launch records that in the marker file and later launches stop at the
// marker. Never fails and never logs (the logger is not running yet).
class SandboxContainerMigration final
{
public:
    static constexpr auto kMarkerFileName = ".sandbox-migrated.json";
    static constexpr auto kLockFileName = ".sandbox-migration.lock";
    static constexpr auto kBackupSuffix = ".pre-desandbox.bak";
    // The marker's text when there was no container to migrate from.
    static constexpr auto kNoContainerMarker = R"({"migrated":false,"reason":"no-container"})";

    enum class Outcome {
        SkippedForTestServer, // launched with --test-server: nothing read or written
        AlreadyMigrated,      // the marker exists
        NoContainer,          // the marker was written now
    };

    // `arguments` are the process's (program first); `applicationSupport` is the application's own
    // folder, which holds the marker.
    static Outcome runIfNeeded(const QStringList &arguments, const QString &applicationSupport);
};
