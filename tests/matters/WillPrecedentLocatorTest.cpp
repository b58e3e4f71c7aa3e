/*
 * Checks how a will template is picked from a list of precedent files, using made-up entries and
 * no files on disk. One table covers the test on a single name, the other the choice among
 * several, where the folder, the excluded words and the sort order all count. Both tables feed
 * plain names through the two helpers, so a new case is one more row.
 */
#include "matters/WillPrecedentLocator.h"

#include "MattersTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The id and the name are both the given string, folder part included, and the type is word
// whatever the extension. Equal names therefore give equal files, which the whole-file comparison
// in LocateWill depends on.
PrecedentFile precedent(const QString &name)
{
    PrecedentFile file;
    file.id = name;
    file.name = name;
    file.path = QStringLiteral("/templates/Wills/precedents/") + name;
    file.type = PrecedentFileType::word;
    return file;
}

// Keeps the given order, so a row can list the expected winner last.
QList<PrecedentFile> precedents(const QStringList &names)
{
    QList<PrecedentFile> files;
    for (const QString &name : names)
        files.append(precedent(name));
    return files;
}

} // namespace

TEST(WillPrecedentLocatorTest, Candidates)
{
    // "Willow Street Lease.docx" is accepted because the letters "will" are enough; they need not
    // form a word of their own.
    const std::pair<const char *, bool> cases[] = {
        {"Will.docx", true},
        {"Simple will.docx", true},
        {"Willow Street Lease.docx", true},
        {"WILL - MIRROR.docx", true},
        {"Will cover letter.docx", false},
        {"Will instructions.docx", false},
        {"Will and POA.docx", false},
        {"Will - Enduring Guardian.docx", false},
        {"Will checklist.docx", false},
        {"Will costs disclosure.docx", false},
        {"Will file memo.docx", false},
        {"Will attendance note.docx", false},
        {"Contract.docx", false},
        {"Wills/Contract.docx", false}, // only the last component counts
        {"Letters/Will.docx", true},    // an excluded word in a folder does not rule the file out
        {"", false},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(WillPrecedentLocator::isWillCandidate(QString::fromUtf8(name)), expected) << name;
    // Pins the length of the list, so adding or dropping a word fails here until the tables have
    // been looked at again.
    EXPECT_EQ(WillPrecedentLocator::excludedWords().size(), 16);
}

TEST(WillPrecedentLocatorTest, LocateWill)
{
    struct Case
    {
        const char *what;
        QStringList names;
        // Empty when nothing should be found.
        std::optional<QString> expected;
    };
    // The expected file often stands second, so taking the first candidate would fail. "Will -
    // Mirror" beats "Will - Simple" because M sorts before S, and "Will z" beats "will b" because
    // the comparison goes by character code, W (87) before w (119).
    const Case cases[] = {
        {"a will folder is preferred whatever the names",
         {QStringLiteral("A Will.docx"), QStringLiteral("Wills/Zebra Will.docx")},
         QStringLiteral("Wills/Zebra Will.docx")},
        {"folder match ignores case",
         {QStringLiteral("A Will.docx"), QStringLiteral("Estate/WILLS/Z Will.docx")},
         QStringLiteral("Estate/WILLS/Z Will.docx")},
        {"same kind of folder: first name wins",
         {QStringLiteral("Will - Simple.docx"), QStringLiteral("Will - Mirror.docx")},
         QStringLiteral("Will - Mirror.docx")},
        {"upper case sorts before lower case",
         {QStringLiteral("will b.docx"), QStringLiteral("Will z.docx")},
         QStringLiteral("Will z.docx")},
        {"instructions are never chosen",
         {QStringLiteral("Wills/Will instructions.docx"), QStringLiteral("Will.docx")},
         QStringLiteral("Will.docx")},
        {"no candidate",
         {QStringLiteral("Wills/Cover letter.docx"), QStringLiteral("Will instructions.docx")},
         std::nullopt},
        {"no precedents", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<PrecedentFile> found = WillPrecedentLocator::locateWill(precedents(c.names));
        EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.what;
        // A mismatch was already reported above; this only keeps an empty optional from being
        // dereferenced.
        if (found && c.expected) {
            EXPECT_EQ(found->name, *c.expected) << c.what;
            // Also covers the id, path and type, so the entry must come back unchanged.
            EXPECT_EQ(*found, precedent(*c.expected)) << c.what;
        }
    }
}
