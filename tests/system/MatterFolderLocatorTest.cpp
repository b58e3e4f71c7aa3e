/*
 * Builds a small tree of matter folders and checks which folder, if any, matterFolder() reports
 * for a path at, inside or outside them.
 */
#include "MatterFixtureWriter.h"
#include "TestEnvironment.h"

#include "system/MatterFolderLocator.h"

#include <QDir>

namespace {

using MatterFolderLocatorTest = TempFolderTest;

TEST_F(MatterFolderLocatorTest, TheFirstOfSixStepsFindsTheMatterFolder)
{
    const MatterFixtureWriter writer(path(QStringLiteral("Matters")));
    // This folder gets a metadata file, which is what the first three steps look for.
    const QString matter =
        writer.write(QStringLiteral("2025-00001 - Smith"),
                     MatterFixtureWriter::matter(QStringLiteral("2025-00001"), QStringLiteral("Wills"),
                                                 QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC)));
    writeFile(QStringLiteral("Matters/2025-00001 - Smith/Working Documents/Sub/deep.docx"), "x");
    writeFile(QStringLiteral("Matters/2025-00001 - Smith/Working Documents/x.docx"), "x");
    writeFile(QStringLiteral("Matters/2025-00001 - Smith/notes.pdf"), "x");
    // No metadata is written here, so the "Correspondence" subfolder is the only sign that this is
    // a matter folder.
    writeFile(QStringLiteral("Matters/FRA0419 - Fraser/Correspondence/letter.pdf"), "x");
    writeFile(QStringLiteral("Matters/Odd/Working Documents"), "a file, not a folder");
    writeFile(QStringLiteral("Elsewhere/report.docx"), "x");
    const QString legacy = path(QStringLiteral("Matters/FRA0419 - Fraser"));

    struct Case
    {
        QString item;
        std::optional<QString> folder;
    };
    // The search upwards is short. For Working Documents/Sub/deep.docx the parent is Sub and the
    // grandparent is Working Documents; neither holds metadata, so the result is empty. For
    // letter.pdf the parent is Correspondence itself, with no "Correspondence" next to the letter,
    // so it finds nothing either. A trailing slash is accepted and does not appear in the result,
    // and a path that does not exist gives an empty result.
    const Case cases[] = {
        {matter, matter},                                                            // 1: the matter folder itself
        {matter + QStringLiteral("/"), matter},                                      // 1, with a trailing slash
        {matter + QStringLiteral("/notes.pdf"), matter},                             // 2: its parent
        {matter + QStringLiteral("/Working Documents/x.docx"), matter},              // 3: its grandparent
        {matter + QStringLiteral("/Working Documents/Sub/deep.docx"), std::nullopt}, // three levels down
        {legacy + QStringLiteral("/Correspondence"), legacy},                        // 4: "Correspondence" beside it
        {legacy, legacy},                                                            // 5: "Correspondence" inside
        {legacy + QStringLiteral("/Correspondence/letter.pdf"), std::nullopt},
        {path(QStringLiteral("Matters/Odd")), path(QStringLiteral("Matters/Odd"))}, // existence by name only
        {path(QStringLiteral("Elsewhere/report.docx")), std::nullopt},
        {path(QStringLiteral("Matters/never/made.docx")), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // An empty optional equals only another empty one, so a wrongly found folder fails the
        // rows that expect none.
        EXPECT_EQ(MatterFolderLocator::matterFolder(c.item), c.folder);
    }
}

} // namespace
