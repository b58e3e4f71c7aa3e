#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class ConfigurationService;
class KeychainService;
class ProcessRunner;
class PythonEnvironmentManager;
class SetupPackInstaller;
class TestServerLaunchFlags;
class UserDefaults;

// What every area stands on, made in this order: the per-user defaults, the keychain, the
// practice's settings, the setup packs' installer over both, the process runner and the Python
// runtime over it. Destroyed in the
// reverse order, the runner stopping the children still running.
struct CoreServices final
{
    struct Places
    {
        QString applicationSupport; // the application folder
        QString resources;          // the shipped resources
        QString userDefaultsFile;   // empty: the user's own per-user defaults
        QStringList arguments;      // the process's arguments, program first
        bool unitTestHost = false;
    };

    CoreServices(const Places &places, const TestServerLaunchFlags &flags, Clock &clock);
    ~CoreServices();
    CoreServices(const CoreServices &) = delete;
    CoreServices &operator=(const CoreServices &) = delete;

    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<KeychainService> keychain;
    std::unique_ptr<ConfigurationService> configuration;
    std::unique_ptr<SetupPackInstaller> setupPacks;
    std::unique_ptr<ProcessRunner> processRunner;
    std::unique_ptr<PythonEnvironmentManager> python;
};
