#include "ui/home/model/RecentMattersMerge.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using RecentMattersMerge::MergedRecent;

const QDateTime kMergeMorning(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

QDateTime daysAgo(int days, int minutes = 0)
{
    return kMergeMorning.addDays(-days).addSecs(-60 * minutes);
}

RecentMatter recent(const QString &number, const QDateTime &opened, const QString &folder = {})
{
    return RecentMatter{.id = QUuid::createUuid(),
                        .folderPath = folder.isEmpty() ? QStringLiteral("/matters/") + number : folder,
                        .matterNumber = number,
                        .matterTitle = number + QStringLiteral(" - Client - Wills"),
                        .matterType = QStringLiteral("Wills"),
                        .clientName = QStringLiteral("Client"),
                        .lastOpenedDate = opened,
                        .currentStage = std::nullopt,
                        .lastEditedDate = std::nullopt};
}

NotionMatterSummary registerRow(const QString &page, const QString &number, const QDateTime &edited,
                                const QString &description = {})
{
    return NotionMatterSummary{.pageId = page,
                               .matterNumber = number,
                               .description =
                                   description.isEmpty() ? number + QStringLiteral(" - Register") : description,
                               .matterType = QStringLiteral("Estate"),
                               .lastEditedTime = edited,
                               .lastEditedBy = std::nullopt};
}

// The index of a practice: number -> folder, and client names.
struct Index
{
    QHash<QString, QString> folders;
    QHash<QString, QString> clients;

    RecentMattersMerge::IndexLookups lookups() const
    {
        return {.folder = [this](const QString &n) -> std::optional<QString> {
                    return folders.contains(n) ? std::optional(folders.value(n)) : std::nullopt;
                },
                .clientNames = [this](const QString &n) -> std::optional<QString> {
                    return clients.contains(n) ? std::optional(clients.value(n)) : std::nullopt;
                }};
    }
};

// One row of the merged list, as the table reads it: its key, "L" for a local row or "R" for a
// register-only one, and its page id.
QString describe(const MergedRecent &row)
{
    return row.id() + (row.local ? QStringLiteral(":L") : QStringLiteral(":R"))
        + (row.registerPageId ? QStringLiteral(":") + *row.registerPageId : QString());
}

QStringList describeAll(const QList<MergedRecent> &rows)
{
    QStringList out;
    for (const MergedRecent &row : rows)
        out.append(describe(row));
    return out;
}

struct Case
{
    const char *name;
    QList<RecentMatter> unpinned;
    QList<RecentMatter> pinned;
    QList<NotionMatterSummary> registerRows;
    Index index;
    QStringList expected;
};

TEST(RecentMattersMergeTest, MergesRecentEntriesWithTheRegister)
{
    QList<RecentMatter> twelve;
    for (int i = 0; i < 7; ++i)
        twelve.append(recent(QStringLiteral("2026-%1").arg(i, 5, 10, QLatin1Char('0')), daysAgo(0, 10 * i)));
    QList<NotionMatterSummary> fiveMore;
    for (int i = 7; i < 12; ++i)
        fiveMore.append(registerRow(QStringLiteral("p%1").arg(i),
                                    QStringLiteral("2026-%1").arg(i, 5, 10, QLatin1Char('0')), daysAgo(0, 10 * i)));
    QStringList topTen;
    for (int i = 0; i < 10; ++i)
        topTen.append(QStringLiteral("2026-%1:%2")
                          .arg(i, 5, 10, QLatin1Char('0'))
                          .arg(i < 7 ? QStringLiteral("L") : QStringLiteral("R:p%1").arg(i)));

    const QList<Case> cases = {
        {"a recent entry edited today in the register is one row carrying the page id",
         {recent(QStringLiteral("A"), daysAgo(1)), recent(QStringLiteral("B"), daysAgo(0, 30))},
         {},
         {registerRow(QStringLiteral("pa"), QStringLiteral("A"), daysAgo(0, 5))},
         {},
         {QStringLiteral("A:L:pa"), QStringLiteral("B:L")}},
        {"two register rows of one number: the first's page id, the later edit time",
         {recent(QStringLiteral("A"), daysAgo(2)), recent(QStringLiteral("B"), daysAgo(1))},
         {},
         {registerRow(QStringLiteral("first"), QStringLiteral("A"), daysAgo(3)),
          registerRow(QStringLiteral("second"), QStringLiteral("A"), daysAgo(0))},
         {},
         {QStringLiteral("A:L:first"), QStringLiteral("B:L")}},
        {"duplicate register rows without a folder give one register-only row, the first",
         {},
         {},
         {registerRow(QStringLiteral("first"), QStringLiteral("C"), daysAgo(2)),
          registerRow(QStringLiteral("second"), QStringLiteral("C"), daysAgo(0))},
         {},
         {QStringLiteral("C:R:first")}},
        {"a pinned number and an empty number are never listed from the register",
         {recent(QString(), daysAgo(0), QStringLiteral("/matters/unnumbered"))},
         {recent(QStringLiteral("P"), daysAgo(5))},
         {registerRow(QStringLiteral("pp"), QStringLiteral("P"), daysAgo(0)),
          registerRow(QStringLiteral("pe"), QString(), daysAgo(0))},
         {},
         {QStringLiteral("/matters/unnumbered:L")}},
        {"an indexed register row becomes a local row",
         {},
         {},
         {registerRow(QStringLiteral("pd"), QStringLiteral("D"), daysAgo(1))},
         {.folders = {{QStringLiteral("D"), QStringLiteral("/matters/D - Smith - Estate")}}, .clients = {}},
         {QStringLiteral("D:L:pd")}},
        {"twelve candidates: the ten latest, newest first", twelve, {}, fiveMore, {}, topTen},
        {"equal activity keeps the recent order, then the register order",
         {recent(QStringLiteral("B"), daysAgo(1)), recent(QStringLiteral("A"), daysAgo(1))},
         {},
         {registerRow(QStringLiteral("pz"), QStringLiteral("Z"), daysAgo(1)),
          registerRow(QStringLiteral("py"), QStringLiteral("Y"), daysAgo(1))},
         {},
         {QStringLiteral("B:L"), QStringLiteral("A:L"), QStringLiteral("Z:R:pz"), QStringLiteral("Y:R:py")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            describeAll(RecentMattersMerge::mergedRecents(c.unpinned, c.pinned, c.registerRows, c.index.lookups())),
            c.expected);
    }
}

TEST(RecentMattersMergeTest, ARowOrdersByTheLatestOfItsOpenEditAndRegisterTimes)
{
    RecentMatter edited = recent(QStringLiteral("A"), daysAgo(3));
    edited.lastEditedDate = daysAgo(0, 1);
    const QList<MergedRecent> rows = RecentMattersMerge::mergedRecents(
        {recent(QStringLiteral("B"), daysAgo(0, 30)), edited, recent(QStringLiteral("C"), daysAgo(4))}, {},
        {registerRow(QStringLiteral("pc"), QStringLiteral("C"), daysAgo(0))}, {});
    EXPECT_EQ(describeAll(rows), (QStringList{QStringLiteral("C:L:pc"), QStringLiteral("A:L"), QStringLiteral("B:L")}));
    EXPECT_EQ(rows.at(0).activity, daysAgo(0));
    EXPECT_EQ(rows.at(1).activity, daysAgo(0, 1));
}

TEST(RecentMattersMergeTest, AnEntryBuiltFromTheRegisterTakesItsClientFromTheIndex)
{
    const QString folder = QStringLiteral("/matters/000123 - Jones Mary - Estate");
    struct ClientCase
    {
        const char *name;
        std::optional<QString> indexClients;
        QString expected;
    };
    const QList<ClientCase> cases = {
        {"the index's names", QStringLiteral("Mary Jones, Tom Jones"), QStringLiteral("Mary Jones, Tom Jones")},
        {"names equal to the folder's name: its client part", QStringLiteral("000123 - Jones Mary - Estate"),
         QStringLiteral("Jones Mary")},
        {"no names: the description without its number", std::nullopt, QStringLiteral("Estate of Mary Jones")},
    };
    for (const ClientCase &c : cases) {
        SCOPED_TRACE(c.name);
        Index index{.folders = {{QStringLiteral("000123"), folder}}, .clients = {}};
        if (c.indexClients)
            index.clients.insert(QStringLiteral("000123"), *c.indexClients);
        const QUuid id = QUuid::createUuid();
        const QList<MergedRecent> rows =
            RecentMattersMerge::mergedRecents({}, {},
                                              {registerRow(QStringLiteral("pg"), QStringLiteral("000123"), daysAgo(1),
                                                           QStringLiteral("000123 - Estate of Mary Jones"))},
                                              index.lookups(), [id] { return id; });
        ASSERT_EQ(rows.size(), 1);
        ASSERT_TRUE(rows.at(0).local);
        const RecentMatter &entry = *rows.at(0).local;
        EXPECT_EQ(entry.id, id);
        EXPECT_EQ(entry.folderPath, folder);
        EXPECT_EQ(entry.clientName, c.expected);
        EXPECT_EQ(entry.matterTitle, QStringLiteral("000123 - Estate of Mary Jones"));
        EXPECT_EQ(entry.lastOpenedDate, daysAgo(1));
        EXPECT_EQ(entry.lastEditedDate, daysAgo(1));
        EXPECT_FALSE(entry.currentStage);
    }
}

TEST(RecentMattersMergeTest, TheFirstLocalRowMayFollowARegisterOnlyRow)
{
    const QList<MergedRecent> rows =
        RecentMattersMerge::mergedRecents({recent(QStringLiteral("A"), daysAgo(1))}, {},
                                          {registerRow(QStringLiteral("pr"), QStringLiteral("R"), daysAgo(0))}, {});
    EXPECT_EQ(describeAll(rows), (QStringList{QStringLiteral("R:R:pr"), QStringLiteral("A:L")}));
    EXPECT_EQ(RecentMattersMerge::firstLocalOffset(rows), 1);
    EXPECT_EQ(RecentMattersMerge::firstLocalOffset({}), std::nullopt);
}

TEST(RecentMattersMergeTest, ThePageIdOfANumberIsTheFirstRowsAndNoneForAnEmptyNumber)
{
    const QList<NotionMatterSummary> rows = {registerRow(QStringLiteral("blank"), QString(), daysAgo(0)),
                                             registerRow(QStringLiteral("one"), QStringLiteral("A"), daysAgo(2)),
                                             registerRow(QStringLiteral("two"), QStringLiteral("A"), daysAgo(1))};
    EXPECT_EQ(RecentMattersMerge::registerPageId(rows, QStringLiteral("A")), QStringLiteral("one"));
    EXPECT_EQ(RecentMattersMerge::registerPageId(rows, QString()), std::nullopt);
    EXPECT_EQ(RecentMattersMerge::registerPageId(rows, QStringLiteral("B")), std::nullopt);
}

} // namespace
