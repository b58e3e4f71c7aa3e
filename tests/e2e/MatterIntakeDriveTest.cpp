// The real vellox executable on a copy of the sample practice: a blank page dropped on the probate
// matter cannot be read, and filing it as it is puts it in the matter's Correspondence folder.

#include "PracticeFolders.h"
#include "RunningApplication.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PracticeFolders::matterFolder;

TEST(MatterIntakeDriveTest, ABlankPageFailsAndIsFiledAsItIs)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());
    const QString folder = matterFolder(app.path(QStringLiteral("practice/matters")), QStringLiteral("2025-00002"));
    ASSERT_FALSE(folder.isEmpty());
    const QString blank = app.path(QStringLiteral("blank.pdf"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("intake/blank.pdf")), blank));

    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.start(RunningApplication::executable(),
                 {QStringLiteral("--test-server"), QStringLiteral("vellox://open?matter=2025-00002")});
    ASSERT_TRUE(second.waitForFinished(20000));

    ASSERT_TRUE(control.wait(QStringLiteral("matter.drop"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.drop(QStringLiteral("matter.drop"), {blank}));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.message"), 60000)) << app.logText().toStdString();
    EXPECT_EQ(control.read(QStringLiteral("alert.message")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Couldn't read any text from blank.pdf."));
    ASSERT_TRUE(control.invoke(QStringLiteral("alert.accept")));

    const QString filed = folder + QStringLiteral("/Correspondence/blank.pdf");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(blank));
    EXPECT_TRUE(app.quit());
}

} // namespace
