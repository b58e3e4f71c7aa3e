#include "foundation/files/BuildTree.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using BuildTreeTest = TempFolderTest;

// The marker is found from any folder below it, and only names a source tree that exists.
TEST_F(BuildTreeTest, FindsTheMarkerAboveAndTrustsOnlyAnExistingAbsoluteSourceFolder)
{
    const QString source = path(QStringLiteral("source"));
    QDir().mkpath(source);
    QDir().mkpath(path(QStringLiteral("other/bin")));
    const struct
    {
        const char *build;
        QByteArray marker;
        const char *start;
        bool found;
        bool sourceNamed;
    } cases[] = {
        {"build", source.toUtf8() + "\n", "build", true, true},
        {"build", source.toUtf8(), "build/tests/deep", true, true},
        {"build", "relative/source", "build/tests", true, false},
        {"build", source.toUtf8() + "/missing", "build/bench", true, false},
        {"build", "", "build", true, false},
        {nullptr, "", "other/bin", false, false},
    };
    for (const auto &c : cases) {
        const QString build = c.build ? path(QString::fromLatin1(c.build)) : QString();
        if (c.build)
            writeFile(QString::fromLatin1(c.build) + u'/' + QLatin1String(BuildTree::kMarkerFileName), c.marker);
        QDir().mkpath(path(QString::fromLatin1(c.start)));
        const auto found = BuildTree::locateFrom(path(QString::fromLatin1(c.start)));
        EXPECT_EQ(found.buildDirectory, c.found ? build : QString()) << c.start << c.marker.constData();
        EXPECT_EQ(found.sourceDirectory, c.sourceNamed ? source : QString()) << c.start << c.marker.constData();
    }
}

// A test executable runs from its build tree, whose marker names this checkout.
TEST(BuildTreeProcessTest, TheRunningTestFindsItsSourceTree)
{
    EXPECT_TRUE(QFile::exists(BuildTree::sourcePath(u"src/foundation/files/BuildTree.h")));
    EXPECT_TRUE(QFile::exists(BuildTree::buildPath(QString::fromLatin1(BuildTree::kMarkerFileName))));
}
