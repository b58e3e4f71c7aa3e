#pragma once

#include <QString>

// Where the application keeps its files. Every location can be redirected for tests.
class AppPaths final
{
public:
    // The application's own folder "VelloxDevoz" in the user's data folder (the generic data
    // location); "VelloxDevoz" in the temporary folder when the system names none. Not created here.
    static QString appSupportDirectory();
    static void setAppSupportDirectoryOverride(const QString &path);

    // The shipped resources: <prefix>/share/vellox beside the installed executable, else in a build
    // tree the resources its build staged (build/resources), else the source tree's resources/ folder
    // (see BuildTree).
    static QString resourcesDirectory();
    static void setResourcesDirectoryOverride(const QString &path);

    // A private (0700) folder of this user for temporary files; created on demand. Never bare /tmp.
    static QString privateTempDirectory();
    static void setPrivateTempDirectoryOverride(const QString &path);

    // True when running inside a unit-test host (VELLOX_UNIT_TEST=1).
    static bool isRunningUnitTests();

    static constexpr auto kAppFolderName = "VelloxDevoz";
};
