/*
 * Files documents into a matter's folder on a real temporary directory and looks at what is on
 * disk afterwards as well as at the returned path. The cases cover how the name is formed, how a
 * clash is numbered, when the source is copied, moved or left alone, and which target folders are
 * refused. Each test starts with an empty matter folder made by the fixture and writes its own
 * sources, inside or outside that folder, because where the source lies decides whether it
 * survives. A refusal is an absent result.
 */
#include "TestEnvironment.h"

#include "intake/IntakeDocumentFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class IntakeDocumentFilingTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because matter() is built from the base's path().
        TempFolderTest::SetUp();
        QDir().mkpath(matter());
    }

    QString matter() const { return path(QStringLiteral("Matter")); }
    // Results are compared with this as plain strings, so the relative part must match the
    // expected case, spacing and separators exactly.
    QString filed(const QString &relative) const { return matter() + QLatin1Char('/') + relative; }
};

TEST_F(IntakeDocumentFilingTest, TheNameIsCleanedAndTheExtensionLowerCased)
{
    // The extension comes from the source and the name from the second column. Slashes,
    // backslashes and colons turn into hyphens, so "Bank Statement: 01/02/2024" becomes "Bank
    // Statement- 01-02-2024"; a blank name becomes "Document", and a source with no extension is
    // given "pdf".
    const struct
    {
        const char *source;
        const char *filename;
        const char *expected;
    } cases[] = {
        {"Downloads/scan.PDF", "Bank Statement: 01/02/2024", "Important Documents/Bank Statement- 01-02-2024.pdf"},
        {"Downloads/photo.JPG", "  \t\n ", "Important Documents/Document.jpg"},
        {"Downloads/noextension", "Will", "Important Documents/Will.pdf"},
        {"Downloads/c.pdf", "Death Certificate 1234\\2020", "Important Documents/Death Certificate 1234-2020.pdf"},
    };
    for (const auto &c : cases) {
        const QString source = writeFile(QString::fromUtf8(c.source), "document");
        const auto result =
            fileIntakeDocument(source, matter(), QString::fromUtf8(c.filename), QStringLiteral("Important Documents"));
        // The result is dereferenced below, so an absent one must end the test here.
        ASSERT_TRUE(result.has_value()) << c.source;
        EXPECT_EQ(*result, filed(QString::fromUtf8(c.expected)));
        EXPECT_TRUE(QFileInfo::exists(*result)) << c.expected;
        EXPECT_TRUE(QFileInfo::exists(source)) << "copied, not moved: " << c.source;
    }
}

// The clash is on the requested name, and numbering starts at 2 because the file already there
// counts as the first. The same source can be filed twice, since a source outside the matter is
// copied and stays in place.
TEST_F(IntakeDocumentFilingTest, ATakenNameIsNumberedAndNothingIsReplaced)
{
    writeFile(QStringLiteral("Matter/Important Documents/Passport.pdf"), "first");
    const QString source = writeFile(QStringLiteral("Downloads/passport.pdf"), "second");
    const auto second =
        fileIntakeDocument(source, matter(), QStringLiteral("Passport"), QStringLiteral("Important Documents"));
    const auto third =
        fileIntakeDocument(source, matter(), QStringLiteral("Passport"), QStringLiteral("Important Documents"));
    EXPECT_EQ(second, filed(QStringLiteral("Important Documents/Passport (2).pdf")));
    EXPECT_EQ(third, filed(QStringLiteral("Important Documents/Passport (3).pdf")));
    EXPECT_EQ(readFile(QStringLiteral("Matter/Important Documents/Passport.pdf")), "first");
}

TEST_F(IntakeDocumentFilingTest, ASourceInsideTheFolderIsMovedOrLeftWhereItIs)
{
    const QString there = writeFile(QStringLiteral("Matter/Correspondence/Letter.pdf"), "letter");
    // The source already sits at the path it would be filed to, so that path comes back unchanged.
    // Treating the file as a clash with itself would give "Letter (2).pdf".
    EXPECT_EQ(fileIntakeDocument(there, matter(), QStringLiteral("Letter"), QStringLiteral("Correspondence")), there);
    EXPECT_TRUE(QFileInfo::exists(there));

    // This source is inside the matter but one folder too deep, so it is moved: a copy would leave
    // the matter holding the document twice.
    const QString nested = writeFile(QStringLiteral("Matter/Correspondence/Inbox/scan.pdf"), "scan");
    const auto moved = fileIntakeDocument(nested, matter(), QStringLiteral("Reply"), QStringLiteral("Correspondence"));
    EXPECT_EQ(moved, filed(QStringLiteral("Correspondence/Reply.pdf")));
    EXPECT_FALSE(QFileInfo::exists(nested));
    EXPECT_EQ(readFile(QStringLiteral("Matter/Correspondence/Reply.pdf")), "scan");
}

TEST_F(IntakeDocumentFilingTest, FoldersOutsideTheMatterAndLinksAreRefused)
{
    const QString source = writeFile(QStringLiteral("Downloads/scan.pdf"), "scan");
    QDir().mkpath(path(QStringLiteral("Elsewhere")));
    // The link sits inside the matter while its target does not, so a check on the path's text
    // alone would let it through.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Elsewhere")), filed(QStringLiteral("Linked"))));
    writeFile(QStringLiteral("Matter/Blocked"), "a file");
    // In turn: a path that climbs out of the matter, a link, a folder beneath a link, a plain file
    // where a folder is needed, and no folder name.
    for (const char *folder : {"../Elsewhere", "Linked", "Linked/Inner", "Blocked", ""}) {
        const auto result = fileIntakeDocument(source, matter(), QStringLiteral("Scan"), QString::fromUtf8(folder));
        EXPECT_FALSE(result.has_value()) << folder;
    }
    // The matter folder itself does not exist here. Filing is refused and does not create it,
    // unlike a missing subfolder, which the earlier tests show being made.
    EXPECT_FALSE(fileIntakeDocument(source, path(QStringLiteral("Moved")), QStringLiteral("Scan"),
                                    QStringLiteral("Correspondence")));
    // An absent result does not prove that nothing was written, so the link's target is checked as
    // well.
    EXPECT_TRUE(QDir(path(QStringLiteral("Elsewhere"))).isEmpty());
}

} // namespace
