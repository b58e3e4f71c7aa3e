#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "matters/MatterDropFiling.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class MatterDropFilingTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        matter = makeFolder(path(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing")));
        temporary = path(QStringLiteral("tmp"));
    }

    QString correspondence(const QString &name = {}) const
    {
        const QString folder = QDir(matter).filePath(QStringLiteral("Correspondence"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }

    QString matter;
    QString temporary;
};

TEST_F(MatterDropFilingTest, FilesCopiesUnderFreeNamesAndSkipsWhatIsAlreadyThere)
{
    LogCapture log;
    const QString letter = writeFile(QStringLiteral("Desktop/Letter.pdf"), "letter");
    const QString readme = writeFile(QStringLiteral("Desktop/README"), "readme");
    writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/README"), "older");
    const QString alreadyFiled =
        writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Note.txt"), "note");
    const QString vanished = path(QStringLiteral("Desktop/Gone.pdf"));

    const auto outcome = MatterDropFiling::file({letter, letter, readme, alreadyFiled, vanished}, matter, temporary);

    EXPECT_EQ(outcome.filed,
              (QStringList{QStringLiteral("Letter.pdf"), QStringLiteral("Letter 2.pdf"), QStringLiteral("README 2")}));
    EXPECT_EQ(outcome.filedURLs,
              (QStringList{correspondence(QStringLiteral("Letter.pdf")), correspondence(QStringLiteral("Letter 2.pdf")),
                           correspondence(QStringLiteral("README 2"))}));
    EXPECT_EQ(outcome.skipped, QStringList{QStringLiteral("Note.txt")});
    EXPECT_EQ(outcome.failed, QStringList{QStringLiteral("Gone.pdf")});
    EXPECT_EQ(outcome.matterLabel, QStringLiteral("2024-00012 Client Name"));
    EXPECT_EQ(outcome.destinationFolderName, QStringLiteral("Correspondence"));

    // Copies, not moves; nothing replaced; no staging files left behind.
    EXPECT_TRUE(QFile::exists(letter));
    EXPECT_EQ(readFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/README")),
              "older");
    EXPECT_EQ(readFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Letter 2.pdf")),
              "letter");
    EXPECT_EQ(QDir(correspondence()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    EXPECT_TRUE(
        log.contains(QStringLiteral("INFO"),
                     QStringLiteral("Drop-filed “Letter.pdf” → 2024-00012 Client Name · Correspondence/Letter.pdf")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("INFO"),
                     QStringLiteral("Drop-filed “Letter.pdf” → 2024-00012 Client Name · Correspondence/Letter 2.pdf")));
}

TEST_F(MatterDropFilingTest, FoldersAreCopiedWhole)
{
    writeFile(QStringLiteral("Desktop/Scans/page1.pdf"), "1");
    writeFile(QStringLiteral("Desktop/Scans/inner/page2.pdf"), "2");
    const auto outcome = MatterDropFiling::file({path(QStringLiteral("Desktop/Scans"))}, matter, temporary);
    ASSERT_EQ(outcome.filed, QStringList{QStringLiteral("Scans")});
    EXPECT_EQ(readFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Scans/inner/"
                                      "page2.pdf")),
              "2");

    // The matter folder itself cannot be filed into its own Correspondence folder.
    const auto into = MatterDropFiling::file({matter}, matter, temporary);
    EXPECT_EQ(into.failed, QStringList{QStringLiteral("2024-00012 - Client Name - Conveyancing")});
}

TEST_F(MatterDropFilingTest, HundredTakenNamesFailTheItem)
{
    writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Letter.pdf"), "0");
    for (int n = 2; n <= 100; ++n) {
        writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Letter %1.pdf").arg(n),
                  "n");
    }
    const QString letter = writeFile(QStringLiteral("Desktop/Letter.pdf"), "letter");
    const QString other = writeFile(QStringLiteral("Desktop/Other.pdf"), "other");
    const auto outcome = MatterDropFiling::file({letter, other}, matter, temporary);
    EXPECT_EQ(outcome.failed, QStringList{QStringLiteral("Letter.pdf")});
    EXPECT_EQ(outcome.filed, QStringList{QStringLiteral("Other.pdf")});
    EXPECT_FALSE(QFile::exists(correspondence(QStringLiteral("Letter 101.pdf"))));
    EXPECT_EQ(QDir(correspondence()).entryList(QDir::Files | QDir::Hidden).size(), 101);
}

TEST_F(MatterDropFilingTest, PromiseFoldersGoOnlyWhenEverythingInThemWasFiled)
{
    const QString delivered = writeFile(QStringLiteral("tmp/VelloxDropPromises-1A2B/Scan.pdf"), "scan");
    const QString stuck = writeFile(QStringLiteral("tmp/VelloxDropPromises-3C4D/Letter.pdf"), "letter");
    const QString outside = writeFile(QStringLiteral("Desktop/VelloxDropPromises-5E6F/Memo.pdf"), "memo");
    // Every name the stuck letter could take is taken.
    writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Letter.pdf"), "0");
    for (int n = 2; n <= 100; ++n) {
        writeFile(QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/Letter %1.pdf").arg(n),
                  "n");
    }

    EXPECT_EQ(MatterDropFiling::promiseFolder(delivered, temporary),
              path(QStringLiteral("tmp/VelloxDropPromises-1A2B")));
    EXPECT_EQ(MatterDropFiling::promiseFolder(outside, temporary), std::nullopt);

    const auto outcome = MatterDropFiling::file({delivered, stuck, outside}, matter, temporary);
    EXPECT_EQ(outcome.filed, (QStringList{QStringLiteral("Scan.pdf"), QStringLiteral("Memo.pdf")}));
    EXPECT_EQ(outcome.failed, QStringList{QStringLiteral("Letter.pdf")});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tmp/VelloxDropPromises-1A2B"))));
    EXPECT_TRUE(QFile::exists(stuck));   // not filed, so its delivery folder stays
    EXPECT_TRUE(QFile::exists(outside)); // not a temporary folder
}

TEST_F(MatterDropFilingTest, UnusableMatterFolderFailsEveryItem)
{
    const QString letter = writeFile(QStringLiteral("Desktop/Letter.pdf"), "letter");
    const QString promised = writeFile(QStringLiteral("tmp/VelloxDropPromises-1A2B/Scan.pdf"), "scan");

    const auto missing = MatterDropFiling::file({letter, promised}, path(QStringLiteral("Matters/Gone")), temporary);
    EXPECT_EQ(missing.failed, (QStringList{QStringLiteral("Letter.pdf"), QStringLiteral("Scan.pdf")}));
    EXPECT_EQ(missing.matterLabel, QStringLiteral("Gone"));

    // "Correspondence" leading out of the matter.
    const QString elsewhere = makeFolder(path(QStringLiteral("Elsewhere")));
    ASSERT_TRUE(QFile::link(elsewhere, correspondence()));
    const auto outside = MatterDropFiling::file({letter, promised}, matter, temporary);
    EXPECT_EQ(outside.failed, (QStringList{QStringLiteral("Letter.pdf"), QStringLiteral("Scan.pdf")}));
    EXPECT_TRUE(outside.filed.isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(QFile::exists(promised));
}

TEST(MatterDropFilingLabelTest, LabelsAndCandidateNames)
{
    const struct
    {
        const char *folder;
        const char *label;
    } cases[] = {
        {"2024-00012 - Client Name - Conveyancing", "2024-00012 Client Name"},
        {"Harbour - Conveyancing", "Harbour Conveyancing"},
        {"Harbour", "Harbour"},
        {"2024-00012", "2024-00012"},
        {"2024-00012 -", "2024-00012 -"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatterDropFiling::matterLabel(QString::fromUtf8(c.folder)), QString::fromUtf8(c.label)) << c.folder;

    EXPECT_EQ(MatterDropFiling::candidateName(QStringLiteral("Letter.pdf"), 3), QStringLiteral("Letter 3.pdf"));
    EXPECT_EQ(MatterDropFiling::candidateName(QStringLiteral("README"), 2), QStringLiteral("README 2"));
    EXPECT_EQ(MatterDropFiling::candidateName(QStringLiteral("a.tar.gz"), 2), QStringLiteral("a.tar 2.gz"));
    EXPECT_EQ(MatterDropFiling::candidateName(QStringLiteral(".profile"), 2), QStringLiteral(".profile 2"));
}

} // namespace

TEST_F(MatterDropFilingTest, AFiledFolderHasOrdinaryPermissionsAndStaleStagingIsSweptAway)
{
    // What a filing cut short by a crash left in Correspondence an hour ago, and one under way now.
    const QString leftOver = writeFile(
        QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/.vellox-tmp-crashed00001/a.pdf"),
        "half");
    const QString underWay = writeFile(
        QStringLiteral("Matters/2024-00012 - Client Name - Conveyancing/Correspondence/.vellox-tmp-running00001"),
        "half");
    const timespec hourAgo{QDateTime::currentSecsSinceEpoch() - 3600, 0};
    const timespec times[2]{hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(QFileInfo(leftOver).absolutePath()).constData(), times, 0), 0);
    const QString plainFolder = makeFolder(path(QStringLiteral("Plain")));

    writeFile(QStringLiteral("Desktop/Scans/page1.pdf"), "1");
    const auto outcome = MatterDropFiling::file({path(QStringLiteral("Desktop/Scans"))}, matter, temporary);
    ASSERT_EQ(outcome.filed, QStringList{QStringLiteral("Scans")});

    const QFileInfo filed(correspondence(QStringLiteral("Scans")));
    EXPECT_EQ(filed.permissions(), QFileInfo(plainFolder).permissions()) << "not a private 0700 folder";
    EXPECT_FALSE(QFileInfo::exists(correspondence(QStringLiteral(".vellox-tmp-crashed00001"))));
    EXPECT_TRUE(QFileInfo::exists(underWay));
}
