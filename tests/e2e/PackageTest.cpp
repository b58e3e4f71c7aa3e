// scripts/package on this build: the Debian package it writes, unpacked into a scratch root, holds
// what the installed application needs, and its vellox starts from there to its first window; its
// debugging package gives the program its source lines; Debian's checker finds nothing in either.
// The first case writes both packages into the build tree and the others read them there: CTest runs
// it first, as the fixture the others require, and then the others at once (tests/CMakeLists.txt).

#include "SamplePracticeDrive.h"

#include "foundation/files/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using PackageTest = SamplePracticeDrive;

struct Ran
{
    int status = -1;
    QString out;
};

// What the started `process` ended with; nothing when it ran longer than `limitMs` or crashed.
Ran finished(QProcess &process, int limitMs = 180000)
{
    if (!process.waitForFinished(limitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll()).trimmed()};
}

Ran run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return finished(process);
}

// Where the first case writes the packages the others read.
QString packageFolder()
{
    return BuildTree::buildPath(u"tests/package-check");
}

// The package of that folder whose file name begins with `name` and an underscore, or empty.
QString packageNamed(const QString &name)
{
    const QStringList found =
        QDir(packageFolder()).entryList({name + QStringLiteral("_*.deb")}, QDir::Files, QDir::Name);
    return found.size() == 1 ? QDir(packageFolder()).filePath(found.first()) : QString();
}

QString thePackage()
{
    return packageNamed(QStringLiteral("vellox"));
}

QString theDebugPackage()
{
    return packageNamed(QStringLiteral("vellox-dbgsym"));
}

// The files of `deb`, unpacked under `root`.
::testing::AssertionResult unpacked(const QString &deb, const QString &root)
{
    if (deb.isEmpty())
        return ::testing::AssertionFailure() << "no package in " << packageFolder().toStdString()
                                             << " (PackageTest.TheScriptWritesBothPackages writes them)";
    const Ran ran = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root});
    if (ran.status != 0)
        return ::testing::AssertionFailure() << "dpkg-deb -x " << deb.toStdString() << ": " << ran.out.toStdString();
    return ::testing::AssertionSuccess();
}

// Debian's checker finds nothing to say of `deb`; skipped where it is not installed.
void expectLintianQuiet(const QString &deb)
{
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed";
    ASSERT_FALSE(deb.isEmpty()) << "no package in " << packageFolder().toStdString();
    // Lintian's temporary folder is the test's own: lintian leaves some of its files there.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.errorString().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    QProcess checker;
    checker.setProcessEnvironment(environment);
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb});
    const Ran checked = finished(checker, 240000);
    EXPECT_EQ(checked.status, 0) << "lintian " << deb.toStdString() << ": " << checked.out.toStdString();
    EXPECT_FALSE(
        checked.out.contains(QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
        << checked.out.toStdString();
}

// First: the script writes both packages, the debugging one first, and prints their paths.
TEST_F(PackageTest, TheScriptWritesBothPackages)
{
    ASSERT_TRUE(QDir(packageFolder()).removeRecursively());
    QProcess packaging;
    packaging.setProcessChannelMode(QProcess::MergedChannels);
    packaging.start(BuildTree::sourcePath(u"scripts/package"), {BuildTree::directory(), packageFolder()});
    const Ran packaged = finished(packaging);
    ASSERT_EQ(packaged.status, 0) << packaged.out.toStdString();
    const QString deb = packaged.out.section(QLatin1Char('\n'), -1);
    ASSERT_TRUE(deb.endsWith(QLatin1String(".deb"))) << packaged.out.toStdString();
    const QString dbgsym = packaged.out.section(QLatin1Char('\n'), -2, -2);
    ASSERT_TRUE(dbgsym.endsWith(QLatin1String(".deb")) && dbgsym.contains(QLatin1String("vellox-dbgsym_")))
        << packaged.out.toStdString();
    EXPECT_EQ(deb, thePackage());
    EXPECT_EQ(dbgsym, theDebugPackage());
}

TEST_F(PackageTest, LintianFindsNothingToSayOfThePackage)
{
    expectLintianQuiet(thePackage());
}

TEST_F(PackageTest, LintianFindsNothingToSayOfTheDebugPackage)
{
    expectLintianQuiet(theDebugPackage());
}

// The fields a Debian user's apt reads.
TEST_F(PackageTest, ItsControlFieldsNameTheLibrariesAndTheRecommendedPlugins)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty()) << "no package in " << packageFolder().toStdString();
    const QString depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).out;
    for (const char *package : {"libqt6core6", "libsecret-1-0", "python3-docxtpl", "tesseract-ocr-eng"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " in " << depends.toStdString();
    EXPECT_FALSE(depends.contains(QLatin1Char('\n'))) << depends.toStdString();
    const QString recommends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Recommends")}).out;
    EXPECT_TRUE(recommends.contains(QLatin1String("qt6-wayland"))) << recommends.toStdString();
    EXPECT_TRUE(recommends.contains(QLatin1String("platformtheme"))) << recommends.toStdString();
}

TEST_F(PackageTest, ItHoldsWhatTheInstalledApplicationNeeds)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("root"));
    ASSERT_TRUE(unpacked(thePackage(), root));
    for (const char *file :
         {"usr/bin/vellox", "usr/bin/vellox-search-provider", "usr/share/vellox/institutions.json",
          "usr/share/vellox/Python/document_engine/__main__.py", "usr/share/vellox/licences/NOTICES.txt",
          "usr/share/man/man1/vellox.1.gz", "usr/share/metainfo/net.brenquist.VelloxDevoz.metainfo.xml",
          "usr/share/applications/net.brenquist.VelloxDevoz.desktop", "usr/share/vellox/package-manager"})
        EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(QLatin1String(file)))) << file;
    QFile service(QDir(root).filePath(QStringLiteral("usr/share/dbus-1/services/net.brenquist.VelloxDevoz.service")));
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    EXPECT_TRUE(service.readAll().contains("Exec=/usr/bin/vellox"));
    // The interpreter's folder reaches Debian's interpreter from where it stands, never by an absolute path.
    for (const char *part : {"bin", "lib"}) {
        const QFileInfo link(
            QDir(root).filePath(QStringLiteral("usr/share/vellox/PythonRuntime/python/") + QLatin1String(part)));
        EXPECT_TRUE(link.isSymLink()) << part;
        EXPECT_EQ(link.symLinkTarget(), QDir(root).filePath(QStringLiteral("usr/") + QLatin1String(part))) << part;
    }
    EXPECT_FALSE(
        QFileInfo::exists(QDir(root).filePath(QStringLiteral("usr/share/vellox/Python/document_engine/__pycache__"))));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(root).filePath(QStringLiteral("usr/share/man/man1/vellox-search-provider.1.gz"))));
    EXPECT_FALSE(QFileInfo(QDir(root).filePath(QStringLiteral(
                               "usr/share/kio/servicemenus/net.brenquist.VelloxDevoz.NewDocument.desktop")))
                     .isExecutable());
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"),
                  {QDir(root).filePath(QStringLiteral("usr/share/applications/net.brenquist.VelloxDevoz.desktop"))})
                  .status,
              0);
    const Ran metainfo =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             QDir(root).filePath(QStringLiteral("usr/share/metainfo/net.brenquist.VelloxDevoz.metainfo.xml"))});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out.toStdString();
}

// The debugging information, unpacked beside the program, gives the stripped program's frames their
// source lines, arguments and local variables in gdb's backtrace of it running: the variables are in
// the objects' split DWARF, which the package carries packed into one .dwp beside vellox's debug file,
// and beside the search provider's under its name.
TEST_F(PackageTest, ItsDebugPackageGivesTheProgramItsSourceLines)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("root"));
    ASSERT_TRUE(unpacked(thePackage(), root));
    const QString debugRoot = scratch.filePath(QStringLiteral("dbgsym"));
    ASSERT_TRUE(unpacked(theDebugPackage(), debugRoot));
    const QDir buildIds(QDir(debugRoot).filePath(QStringLiteral("usr/lib/debug/.build-id")));
    QStringList packed;
    for (const char *program : {"vellox", "vellox-search-provider"}) {
        const QStringList folders = buildIds.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList found;
        for (const QString &folder : folders)
            if (QFileInfo::exists(buildIds.filePath(folder + QLatin1Char('/') + QLatin1String(program) + u".dwp")))
                found.append(buildIds.filePath(folder + QLatin1Char('/') + QLatin1String(program) + u".dwp"));
        ASSERT_EQ(found.size(), 1) << program << ": " << found.join(u' ').toStdString();
        packed.append(QFileInfo(found.first()).canonicalFilePath());
    }
    EXPECT_EQ(packed.first(), packed.last());
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        GTEST_SKIP() << "gdb is not installed";
    // Stopped in main (by its name, which only the debugging information gives the stripped program),
    // the backtrace of `vellox --help` and the variables of main's frame. The shared libraries' symbols
    // are not read: main's frame needs none of them.
    const auto mainAsGdbReadsIt = [&](const QString &debugDirectory) {
        return run(QStringLiteral("gdb"),
                   {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-iex"),
                    QStringLiteral("set debug-file-directory ") + debugDirectory, QStringLiteral("-iex"),
                    QStringLiteral("set auto-solib-add off"), QStringLiteral("-ex"), QStringLiteral("break main"),
                    QStringLiteral("-ex"), QStringLiteral("run --help"), QStringLiteral("-ex"),
                    QStringLiteral("backtrace"), QStringLiteral("-ex"), QStringLiteral("info scope main"),
                    QDir(root).filePath(QStringLiteral("usr/bin/vellox"))})
            .out;
    };
    const QString read = mainAsGdbReadsIt(QDir(debugRoot).filePath(QStringLiteral("usr/lib/debug")));
    EXPECT_TRUE(read.contains(
        QRegularExpression(QStringLiteral("^#0 +main \\(argc=2, argv=0x[0-9a-f]+\\) at [^\\n]*main\\.cpp:\\d+$"),
                           QRegularExpression::MultilineOption)))
        << read.toStdString();
    for (const char *argument : {"Symbol argc is", "Symbol argv is"})
        EXPECT_TRUE(read.contains(QLatin1String(argument))) << argument << " in " << read.toStdString();
    EXPECT_TRUE(read.contains(
        QRegularExpression(QStringLiteral("^Symbol (?!argc |argv )\\w+ is "), QRegularExpression::MultilineOption)))
        << "no local variable of main in " << read.toStdString();
    const QString unread = mainAsGdbReadsIt(scratch.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(unread.contains(QLatin1String("main.cpp"))) << unread.toStdString();
    EXPECT_FALSE(unread.contains(QLatin1String("Symbol argc"))) << unread.toStdString();
}

// The installed program, offscreen on the sample practice, up to its first window.
TEST_F(PackageTest, TheInstalledVelloxStartsFromItsOwnFiles)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("root"));
    ASSERT_TRUE(unpacked(thePackage(), root));
    app.useExecutable(QDir(root).filePath(QStringLiteral("usr/bin/vellox")));
    ASSERT_TRUE(startApplication());
    EXPECT_TRUE(app.control()
                    .ask({{QStringLiteral("command"), QStringLiteral("grab")},
                          {QStringLiteral("window"), QStringLiteral("main")},
                          {QStringLiteral("path"), app.path(QStringLiteral("main.png"))}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Institution catalog loaded")));
    EXPECT_FALSE(app.logText().contains(QLatin1String("institutions.json not found")));
    EXPECT_TRUE(app.quit());
}

} // namespace
