// The one main() of every test executable: sets the unit-test marker, points every per-user
// location at a throw-away folder, and creates the Qt application object (offscreen for widgets).
#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestBaseUrl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef VELLOX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    setenv("VELLOX_UNIT_TEST", "1", 1);
    // The environment variable reaches every process a test starts; only this one is a test host.
    TestBaseUrl::setUnitTestHost(true);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 0);

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    setenv("XDG_DATA_HOME", QByteArray(root + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", QByteArray(root + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", QByteArray(root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);

    TestApplication app(argc, argv);
    // The process logger writes below the throw-away data folder, which outlives every test (a
    // logger first used inside a test's temporary folder would lose its folder with the test).
    Logger::shared();
    const int result = RUN_ALL_TESTS();
    Logger::shared().flush();
    return result;
}
