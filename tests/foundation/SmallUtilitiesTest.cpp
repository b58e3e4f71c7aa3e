#include "foundation/files/DirectoryListing.h"
#include "foundation/files/FileNameSanitizer.h"
#include "foundation/files/PrecedentExclusion.h"
#include "foundation/numbers/SplitMix64Random.h"
#include "foundation/text/OverviewCardColumns.h"
#include "foundation/text/TaglinePicker.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PrecedentExclusionTest, FolderAndFileNamePatterns)
{
    const struct
    {
        const char *path;
        bool excluded;
    } cases[] = {
        {"Wills/_archive/Will.docx", true},
        {"Old Versions of Wills/Will.docx", true},
        {"old versions/Will.docx", true},
        {" \tDeprecated  /Will.docx", true},
        {"Wills/_original/Will.docx", true},
        {"~$Will.docx", true},
        {"Will_old.docx", true},
        {"Will - old.docx", true},
        {"Will (old).docx", true},
        {"Will.recovery.docx", true},
        {"Will_BACKUP.docx", true},
        {"Bold.docx", false},
        {"Threshold.docx", false},
        {".old", false},
        {"Old/Will.docx", false},
        {"Wills/_archive", false}, // the last piece is the file name
        {"", false},
        {"///", false},
        {"Wills//Will.docx", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrecedentExclusion::isExcluded(QString::fromUtf8(c.path)), c.excluded) << c.path;
}

TEST(PrecedentExclusionTest, AbsolutePathsAreJudgedBelowThePrecedentsFolderOnly)
{
    const QString root = QStringLiteral("/home/u/Old Versions/_archive/Precedents");
    EXPECT_FALSE(PrecedentExclusion::isExcludedWithin(root + QStringLiteral("/Wills/Will.docx"), root));
    EXPECT_TRUE(PrecedentExclusion::isExcludedWithin(root + QStringLiteral("/Wills/_archive/Will.docx"), root));
    EXPECT_TRUE(PrecedentExclusion::isExcludedWithin(root + QStringLiteral("/Will_old.docx"), root + QLatin1Char('/')));
    // Outside the precedents folder only the file name counts.
    EXPECT_FALSE(PrecedentExclusion::isExcludedWithin(QStringLiteral("/tmp/_archive/Will.docx"), root));
    EXPECT_TRUE(PrecedentExclusion::isExcludedWithin(QStringLiteral("/tmp/_archive/~$Will.docx"), root));
}

TEST(SanitizeFileNameComponentTest, DropsReservedCharactersThenTrims)
{
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("  Notes: Final?.  ")), QStringLiteral("Notes Final"));
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("Brown ")), QStringLiteral("Brown"));
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("Brown .")), QStringLiteral("Brown "));
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("..\n")), QString());
    EXPECT_EQ(sanitizeFileNameComponent(QStringLiteral("../..")), QString());
}

TEST(OverviewCardColumnsTest, RoundRobinWithoutEmptyColumns)
{
    using Columns = QList<QList<int>>;
    EXPECT_EQ(OverviewCardColumns::assign(5, 2), (Columns{{0, 2, 4}, {1, 3}}));
    EXPECT_EQ(OverviewCardColumns::assign(4, 3), (Columns{{0, 3}, {1}, {2}}));
    EXPECT_EQ(OverviewCardColumns::assign(1, 3), (Columns{{0}}));
    EXPECT_EQ(OverviewCardColumns::assign(2, 0), (Columns{{0, 1}}));
    EXPECT_EQ(OverviewCardColumns::assign(0, 3), Columns{});
}

TEST(TaglinePickerTest, AvoidsRecentPicksWhileOthersRemain)
{
    TaglinePicker picker{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, {}};
    for (int i = 0; i < 200; ++i) {
        const QString pick = picker.next();
        const QStringList before = picker.recent.mid(std::max<qsizetype>(0, picker.recent.size() - 3), 2);
        if (picker.recent.size() >= 3) {
            EXPECT_FALSE(before.contains(pick)) << i;
        }
    }
    EXPECT_EQ(picker.recent.size(), 200);

    TaglinePicker single{{QStringLiteral("only")}, 2, {}};
    EXPECT_EQ(single.next(), QStringLiteral("only"));
    EXPECT_EQ(single.next(), QStringLiteral("only"));

    TaglinePicker empty;
    EXPECT_EQ(empty.next(), QString());
    EXPECT_TRUE(empty.recent.isEmpty());
}

TEST(SplitMix64RandomTest, IsRepeatableFromTheSameState)
{
    quint64 state = 0;
    QList<quint64> draws;
    for (int i = 0; i < 5; ++i)
        draws << splitMix64Random(10, state);
    EXPECT_EQ(draws, (QList<quint64>{8, 4, 0, 9, 1}));

    quint64 a = 12345;
    quint64 b = 12345;
    EXPECT_EQ(splitMix64Random(7, a), splitMix64Random(7, b));
    EXPECT_EQ(a, b);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(splitMix64Random(1, a), 0u);
    // A bound just above half the range forces the rejection loop now and then.
    const quint64 big = (quint64(1) << 63) + 12345;
    for (int i = 0; i < 200; ++i)
        EXPECT_LT(splitMix64Random(big, a), big);
}

TEST(FileModificationTimeUtcTest, ReadsTheFileTimeInUtcAndNothingForAMissingFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Letter.docx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime stamp(QDate(2025, 3, 1), QTime(23, 30, 15, 250), Qt::UTC);
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    const QDateTime read = fileModificationTimeUtc(file.fileName());
    EXPECT_EQ(read, stamp);
    EXPECT_EQ(read.timeSpec(), Qt::UTC);
    EXPECT_FALSE(fileModificationTimeUtc(dir.filePath(QStringLiteral("Missing.docx"))).isValid());
}
