/*
 * Checks how a matter number becomes an entity with a title. The title and the number matching are
 * tested on values alone; search, single look-ups, caching and suggestions run on the services
 * that PracticeTest wires together. Those tests write matter folders and mostly index them, then
 * change the disk behind the resolver's back. What it answers next shows whether the answer came
 * from the index, the cache or the metadata file, and which event makes it read again.
 */
#include "SystemFixture.h"

#include "records/MatterMetadata.h"

#include <QFile>

namespace {

// Fills only the number and the folder, the two values the resolving test compares; the other
// fields keep their defaults.
MatterSearchResult indexed(const QString &number, const QString &folder)
{
    MatterSearchResult result;
    result.matterNumber = number;
    result.folderURL = folder;
    return result;
}

// A surname that is absent, or blank after trimming, leaves the number alone with no dash behind
// it. Trimming covers tabs and line breaks as well as spaces.
TEST(MatterEntityTitleTest, TheTitleIsTheNumberThenTheTrimmedUpperCasedSurname)
{
    struct Case
    {
        std::optional<QString> surname;
        QString title;
    };
    // Upper-casing follows Unicode, so "straße" grows by one letter to "STRASSE". The row with `,
    // {, @ and [ uses the characters just outside a-z and A-Z in ASCII, which must come through
    // unchanged.
    const Case cases[] = {
        {QStringLiteral("  smith "), QStringLiteral("2025-00123 \u2014 SMITH")},
        {QStringLiteral("\n\tO'Brien-Müller\n"), QStringLiteral("2025-00123 \u2014 O'BRIEN-MÜLLER")},
        {QStringLiteral("straße"), QStringLiteral("2025-00123 \u2014 STRASSE")},
        {QStringLiteral("`az{@AZ[ d'arcy-lee 2"), QStringLiteral("2025-00123 \u2014 `AZ{@AZ[ D'ARCY-LEE 2")},
        {QStringLiteral("   "), QStringLiteral("2025-00123")},
        {QString(), QStringLiteral("2025-00123")},
        {std::nullopt, QStringLiteral("2025-00123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.surname.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(MatterEntityResolver::displayTitle(QStringLiteral("2025-00123"), c.surname), c.title);
    }
}

TEST(MatterEntityTitleTest, ResolvingComparesWholeNumbersAndFindsDuplicates)
{
    // The same visible text in two encodings: E followed by a combining accent takes seven UTF-16
    // units in all, the single letter É gives six. A plain QString comparison would call them
    // different.
    const QString decomposed = QStringLiteral("CAFE\u0301-1");
    const QString composed = QStringLiteral("CAF\u00C9-1");
    // 2025-00001 appears twice under different parents, which makes it a duplicate; the accented
    // number is stored in its decomposed form only.
    const QList<MatterSearchResult> matters{
        indexed(QStringLiteral("2025-00001"), QStringLiteral("/m/active")),
        indexed(QStringLiteral("2025-00002"), QStringLiteral("/m/two")),
        indexed(QStringLiteral("2025-00001"), QStringLiteral("/f/finalised")),
        indexed(decomposed, QStringLiteral("/m/cafe")),
    };
    struct Case
    {
        QString number;
        MatterFolderResolution::Kind kind;
        QString folder;
    };
    // Numbers match whole and are not trimmed, so a trailing space or a missing last digit finds
    // nothing. The composed form finds the decomposed entry, while lower case does not match. A
    // duplicate reports no folder instead of picking one.
    const Case cases[] = {
        {QStringLiteral("2025-00002"), MatterFolderResolution::Kind::single, QStringLiteral("/m/two")},
        {QStringLiteral("2025-00001"), MatterFolderResolution::Kind::duplicate, {}},
        {QStringLiteral("2025-00002 "), MatterFolderResolution::Kind::notFound, {}},
        {QStringLiteral("2025-0000"), MatterFolderResolution::Kind::notFound, {}},
        {composed, MatterFolderResolution::Kind::single, QStringLiteral("/m/cafe")},
        {QStringLiteral("caf\u00E9-1"), MatterFolderResolution::Kind::notFound, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const MatterFolderResolution resolution = MatterEntityResolver::resolve(c.number, matters);
        EXPECT_EQ(resolution.kind, c.kind);
        EXPECT_EQ(resolution.folder, c.folder);
    }
}

using MatterEntityResolverTest = PracticeTest;

// Ten numbers from 2025-AB001 to 2025-AB010 all contain "AB0", so the limit has to cut the list.
TEST_F(MatterEntityResolverTest, SearchFindsAtMostEightNumbersContainingTheTrimmedQueryInIndexOrder)
{
    for (int i = 1; i <= 10; ++i)
        addMatter(QStringLiteral("2025-AB%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Wills"),
                  QStringLiteral("Client%1").arg(i));
    addMatter(QStringLiteral("2024-XY001"), QStringLiteral("Legacy"), std::nullopt);
    buildIndex();

    // The blanks are trimmed and case is ignored: "  ab0 \n" has to match "AB0".
    const QList<MatterEntity> found = resolver->entities(QStringLiteral("  ab0 \n"));
    ASSERT_EQ(found.size(), MatterEntityResolver::kMaximumSearchEntities);
    QStringList indexOrder;
    // The expected order is read from the index itself, because the order in which folders were
    // written need not be the order in which they were indexed.
    for (const MatterSearchResult &matter : search->indexedMatters()) {
        if (matter.matterNumber.contains(QStringLiteral("AB0")))
            indexOrder.append(matter.matterNumber);
    }
    for (int i = 0; i < found.size(); ++i)
        EXPECT_EQ(found.at(i).id, indexOrder.at(i));

    // This matter has no clients, so its label is the bare number.
    const QList<MatterEntity> legacy = resolver->entities(QStringLiteral("xy"));
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy.first(),
              (MatterEntity{.id = QStringLiteral("2024-XY001"),
                            .displayLabel = QStringLiteral("2024-XY001"),
                            .matterType = QStringLiteral("Legacy")}));
    // A blank query gives nothing, although an empty text is contained in every number.
    EXPECT_TRUE(resolver->entities(QStringLiteral(" \t")).isEmpty());
    EXPECT_TRUE(resolver->entities(QStringLiteral("Client1")).isEmpty()); // names are not searched
}

// Covers the sources of an entity: 00010 has one good indexed folder, 00011 has an indexed folder
// that becomes unusable, and 00012 has two folders.
TEST_F(MatterEntityResolverTest, AnEntityComesFromItsOneUsableFolderElseTheDiskLookup)
{
    addMatter(QStringLiteral("2025-00010"), QStringLiteral("Conveyancing"), QStringLiteral(" smith "));
    const QString moved = addMatter(QStringLiteral("2025-00011"), QStringLiteral("Probate"), QStringLiteral("Jones"),
                                    QStringLiteral("Old copy of 2025-00011"));
    // The folder names are given because the default name depends only on the number, so both
    // calls would write to the same folder and there would be no duplicate.
    addMatter(QStringLiteral("2025-00012"), QStringLiteral("Wills"), QStringLiteral("Lee"),
              QStringLiteral("A 2025-00012"));
    addMatter(QStringLiteral("2025-00012"), QStringLiteral("Wills"), QStringLiteral("Lee"),
              QStringLiteral("B 2025-00012"));
    buildIndex();
    // The indexed folder lost its metadata: the disk look-up finds a folder named by the number.
    QFile::remove(*MatterMetadata::metadataFileURL(moved));
    // Written after buildIndex(), so the index does not know this folder and only the look-up on
    // disk can return it.
    addMatter(QStringLiteral("2025-00011"), QStringLiteral("Probate"), QStringLiteral("Jones"),
              QStringLiteral("2025-00011 Jones"));

    EXPECT_EQ(resolver->entity(QStringLiteral("2025-00010")),
              (MatterEntity{.id = QStringLiteral("2025-00010"),
                            .displayLabel = QStringLiteral("2025-00010 \u2014 SMITH"),
                            .matterType = QStringLiteral("Conveyancing")}));
    const std::optional<MatterEntity> found = resolver->entity(QStringLiteral("2025-00011"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayLabel, QStringLiteral("2025-00011 \u2014 JONES"));
    // Two folders for one number give no entity at all, as there is no telling which one is meant.
    EXPECT_FALSE(resolver->entity(QStringLiteral("2025-00012"))); // duplicated
    EXPECT_FALSE(resolver->entity(QStringLiteral("2025-00099")));
    // Unlike the search query, the number is not trimmed here.
    EXPECT_FALSE(resolver->entity(QStringLiteral("2025-00010 ")));
}

// The first questions fill the cache, and the rest of the test shows what does and does not clear
// an entry.
TEST_F(MatterEntityResolverTest, ASavedSurnameAndAMatterLeavingTheIndexAreNotKeptStale)
{
    addMatter(QStringLiteral("2025-00020"), QStringLiteral("Probate"), QStringLiteral("Smyth"));
    const QString other = addMatter(QStringLiteral("2025-00021"), QStringLiteral("Probate"), QStringLiteral("Brown"));
    buildIndex();
    EXPECT_EQ(resolver->entity(QStringLiteral("2025-00020"))->displayLabel, QStringLiteral("2025-00020 \u2014 SMYTH"));
    EXPECT_EQ(resolver->entity(QStringLiteral("2025-00021"))->displayLabel, QStringLiteral("2025-00021 \u2014 BROWN"));

    // The surname is corrected and saved: the next question reads it.
    addMatter(QStringLiteral("2025-00020"), QStringLiteral("Probate"), QStringLiteral("Smith"));
    // Rewriting the file is not noticed by itself: the cached SMYTH is returned until a save is
    // announced.
    EXPECT_EQ(resolver->entity(QStringLiteral("2025-00020"))->displayLabel, QStringLiteral("2025-00020 \u2014 SMYTH"));
    // The notice names the saved matter, and the next question then reads SMITH from the metadata.
    hub.postMatterDidSave({{QLatin1String(NotificationHub::kMatterNumberKey), QStringLiteral("2025-00020")}});
    EXPECT_EQ(resolver->entity(QStringLiteral("2025-00020"))->displayLabel, QStringLiteral("2025-00020 \u2014 SMITH"));

    // A matter gone from the index is forgotten with it.
    ASSERT_TRUE(resolver->isCached(QStringLiteral("2025-00021")));
    QDir(other).removeRecursively();
    buildIndex();
    // Only the entry missing from the rebuilt index is dropped; 00020 is still indexed and keeps
    // its entry.
    EXPECT_FALSE(resolver->isCached(QStringLiteral("2025-00021")));
    EXPECT_TRUE(resolver->isCached(QStringLiteral("2025-00020")));
}

// Of twelve recent matters, 2, 5 and 9 lose their folder and 3 loses its metadata. The unusable
// ones do not use up the limit: 1, 4, 6, 7, 8 and 10 are returned, while 11 and 12 are usable but
// come too late.
TEST_F(MatterEntityResolverTest, SuggestionsAreTheFirstRecentMattersWhoseFoldersStillHoldMetadata)
{
    QList<RecentMatter> recentMatters;
    for (int i = 1; i <= 12; ++i) {
        const QString number = QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString folder = addMatter(number, QStringLiteral("Wills"), QStringLiteral("Name%1").arg(i));
        if (i == 2 || i == 5 || i == 9)
            QDir(folder).removeRecursively(); // moved away
        if (i == 3)
            QFile::remove(*MatterMetadata::metadataFileURL(folder)); // no metadata left
        // All entries carry the same opening date, so the list order alone decides which come
        // first.
        recentMatters.append(RecentMatter{.id = QUuid::createUuid(),
                                          .folderPath = folder,
                                          .matterNumber = number,
                                          .matterTitle = {},
                                          .matterType = QStringLiteral("Wills"),
                                          .clientName = {},
                                          .lastOpenedDate = clock.now(),
                                          .currentStage = {},
                                          .lastEditedDate = {}});
    }
    // This test never calls buildIndex(); the suggestions have to come from the recent folders and
    // their metadata.
    recent->setRecentMatters(recentMatters);

    const QList<MatterEntity> suggested = resolver->suggestedEntities(MatterEntityResolver::kSuggestionLimit);
    QStringList numbers;
    for (const MatterEntity &entity : suggested)
        numbers.append(entity.id);
    EXPECT_EQ(numbers,
              (QStringList{QStringLiteral("2025-00001"), QStringLiteral("2025-00004"), QStringLiteral("2025-00006"),
                           QStringLiteral("2025-00007"), QStringLiteral("2025-00008"), QStringLiteral("2025-00010")}));
    // The recent entry has an empty client name, so NAME1 can only have been read from the
    // metadata file.
    EXPECT_EQ(suggested.first().displayLabel, QStringLiteral("2025-00001 \u2014 NAME1"));

    // Without a matters root there are no suggestions, even though the recent list and its folders
    // are unchanged.
    configuration->assignMattersRootPath(std::nullopt);
    EXPECT_TRUE(resolver->suggestedEntities(MatterEntityResolver::kSuggestionLimit).isEmpty());
}

} // namespace
