#include "TestEnvironment.h"

#include "foundation/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


using AtomicFileTest = TempFolderTest;

TEST_F(AtomicFileTest, ReplacesTheWholeFileWithTheAskedAccess)
{
    const QString target = writeFile(QStringLiteral("notes.json"), "old contents, longer than the new");
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readFile(QStringLiteral("notes.json")), QByteArray("new"));

    const QString secret = path(QStringLiteral("secret.json"));
    ASSERT_TRUE(writeFileAtomically(secret, "{}", FileAccess::OwnerOnly));
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // Only the files asked for: no temporary file is left beside them.
    EXPECT_EQ(QDir(path()).entryList({QStringLiteral("*.json*")}, QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("notes.json"), QStringLiteral("secret.json")}));
}

TEST_F(AtomicFileTest, AFailedWriteReportsWhyAndChangesNothing)
{
    // A folder where the file should go, and a folder that does not exist.
    writeFile(QStringLiteral("taken/inner.txt"), "kept");
    for (const QString &target : {path(QStringLiteral("taken")), path(QStringLiteral("no/such/folder/file.json"))}) {
        const auto written = writeFileAtomically(target, "new");
        ASSERT_FALSE(written) << target.toStdString();
        EXPECT_FALSE(written.error().isEmpty());
    }
    EXPECT_EQ(readFile(QStringLiteral("taken/inner.txt")), QByteArray("kept"));
    EXPECT_EQ(QDir(path(QStringLiteral("taken"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("inner.txt")});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no"))));
}

TEST_F(AtomicFileTest, RefusesASymbolicLinkAtTheTargetAndLeavesWhatItPointsTo)
{
    const QString elsewhere = writeFile(QStringLiteral("Outside/planted.json"), "theirs");
    const QString link = path(QStringLiteral("Matters/.matter-counter.json"));
    QDir().mkpath(path(QStringLiteral("Matters")));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const auto written = writeFileAtomically(link, "ours");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              QStringLiteral("“.matter-counter.json” is a symbolic link; it was left as it is and nothing was written."));
    EXPECT_EQ(readFile(QStringLiteral("Outside/planted.json")), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
