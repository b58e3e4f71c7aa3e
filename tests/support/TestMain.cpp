// The one main() of every test executable: sets the unit-test marker, points every per-user
// location at a throw-away folder, and creates the Qt application object (offscreen for widgets).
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
    return RUN_ALL_TESTS();
}
