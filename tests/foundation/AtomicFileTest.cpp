#include "TestEnvironment.h"

#include "foundation/files/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>

using AtomicFileTest = TempFolderTest;

TEST_F(AtomicFileTest, ReplacesTheWholeFileWithTheAskedAccess)
{
    const QString target = writeFile(QStringLiteral("notes.json"), "old contents, longer than the new");
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readFile(QStringLiteral("notes.json")), QByteArray("new"));

    const QString secret = path(QStringLiteral("secret.json"));
    ASSERT_TRUE(writeFileAtomically(secret, "{}", FileAccess::OwnerOnly));
    EXPECT_EQ(QFileInfo(secret).permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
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
        EXPECT_FALSE(written.error().message.isEmpty());
    }
    EXPECT_EQ(readFile(QStringLiteral("taken/inner.txt")), QByteArray("kept"));
    EXPECT_EQ(QDir(path(QStringLiteral("taken"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("inner.txt")});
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
    EXPECT_EQ(
        written.error().message,
        QStringLiteral("“.matter-counter.json” is a symbolic link; it was left as it is and nothing was written."));
    EXPECT_FALSE(written.error().recoverySuggestion.isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("Outside/planted.json")), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(AtomicFileTest, InsideARootRefusesALinkAtAnyFolderOnTheWay)
{
    writeFile(QStringLiteral("Outside/2025-00002-matter.json"), "theirs");
    writeFile(QStringLiteral("Matters/2025-00001 Ashby/Correspondence/keep.txt"), "kept");
    const QString root = path(QStringLiteral("Matters"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Outside")), path(QStringLiteral("Matters/2025-00002 Link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Outside")), path(QStringLiteral("Matters/2025-00001 Ashby/Linked"))));

    struct Case
    {
        QString target;
        QString error;
    };
    const QList<Case> cases{
        {QStringLiteral("2025-00002 Link/2025-00002-matter.json"),
         QStringLiteral(
             "The folder “2025-00002 Link” is a symbolic link; it was left as it is and nothing was written.")},
        {QStringLiteral("2025-00001 Ashby/Linked/2025-00002-matter.json"),
         QStringLiteral("The folder “Linked” is a symbolic link; it was left as it is and nothing was written.")},
        {QStringLiteral("2025-00001 Ashby/../../Outside/2025-00002-matter.json"), QString()},
    };
    for (const Case &entry : cases) {
        const auto written = writeFileAtomicallyWithin(root, QDir(root).filePath(entry.target), "ours");
        ASSERT_FALSE(written) << entry.target.toStdString();
        if (!entry.error.isEmpty()) {
            EXPECT_EQ(written.error().message, entry.error);
        }
    }
    EXPECT_EQ(readFile(QStringLiteral("Outside/2025-00002-matter.json")), QByteArray("theirs"));
    EXPECT_EQ(QDir(path(QStringLiteral("Outside"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2025-00002-matter.json")});

    // A plain folder tree below a linked root is written as usual.
    ASSERT_TRUE(QFile::link(root, path(QStringLiteral("LinkedRoot"))));
    const auto written =
        writeFileAtomicallyWithin(path(QStringLiteral("LinkedRoot")),
                                  path(QStringLiteral("LinkedRoot/2025-00001 Ashby/Correspondence/keep.txt")), "new");
    ASSERT_TRUE(written) << written.error().text().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Matters/2025-00001 Ashby/Correspondence/keep.txt")), QByteArray("new"));
}

TEST_F(AtomicFileTest, TheNextWriteInAFolderRemovesOnlyStaleTemporaryItems)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-(kStaleTemporaryItemSeconds + 60));
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-(kStaleTemporaryItemSeconds - 60));
    const auto age = [](const QString &item, const QDateTime &when) {
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(item).constData(),
                              std::array<timespec, 2>{timespec{when.toSecsSinceEpoch(), 0},
                                                      timespec{when.toSecsSinceEpoch(), 0}}
                                  .data(),
                              AT_SYMLINK_NOFOLLOW),
                  0);
    };
    const QString staleFile = writeFile(QStringLiteral(".vellox-tmp-a1b2c3d4e5f6"), "half");
    writeFile(QStringLiteral(".vellox-tmp-folder000001/copy.pdf"), "half");
    const QString staleFolder = path(QStringLiteral(".vellox-tmp-folder000001"));
    const QString freshFile = writeFile(QStringLiteral(".vellox-tmp-fresh0000001"), "in progress");
    const QString lookalike = writeFile(QStringLiteral(".matter-counter.json.Ab12Cd"), "not ours to judge");
    age(staleFile, old);
    age(staleFolder, old);
    age(freshFile, recent);
    age(lookalike, old);

    ASSERT_TRUE(writeFileAtomically(path(QStringLiteral(".matter-counter.json")), "{}"));

    EXPECT_FALSE(QFileInfo::exists(staleFile));
    EXPECT_FALSE(QFileInfo::exists(staleFolder));
    EXPECT_TRUE(QFileInfo::exists(freshFile));
    EXPECT_TRUE(QFileInfo::exists(lookalike));
    EXPECT_EQ(readFile(QStringLiteral(".matter-counter.json")), QByteArray("{}"));
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissions)
{
    const QString target = writeFile(QStringLiteral("shared.json"), "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(readFile(QStringLiteral("shared.json")), QByteArray("new"));
}
