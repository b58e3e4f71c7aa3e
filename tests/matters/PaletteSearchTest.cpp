#include "MattersTestSupport.h"

#include "matters/PaletteSearch.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2025, 3, 4), QTime(12, 0), Qt::UTC);

PaletteMatterInput matter(const char *number, const char *title = "", const char *clients = "", const char *type = "",
                          std::optional<QDateTime> activity = std::nullopt)
{
    return {QString::fromUtf8(number),
            QString::fromUtf8(title),
            QString::fromUtf8(type),
            QString::fromUtf8(clients),
            QStringLiteral("/Matters/") + QString::fromUtf8(number),
            activity};
}

PaletteAction action(const char *id, const char *title, bool enabled = true)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QStringLiteral("star"), std::nullopt, enabled, {}};
}

QStringList ids(const QList<PaletteResult> &rows)
{
    QStringList out;
    for (const PaletteResult &row : rows)
        out.append(row.id());
    return out;
}

TEST(PaletteSearchTest, MatterFieldScores)
{
    const auto ashdown = matter("2024-0001", "Estate", "Ashdown");
    const auto ashgrove = matter("2024-0002", "Ashgrove purchase", "Brown");
    EXPECT_EQ(PaletteSearch::matterScore(ashdown, QStringLiteral("as")), 170);
    EXPECT_EQ(PaletteSearch::matterScore(ashgrove, QStringLiteral("as")), 140);
    EXPECT_EQ(PaletteSearch::matterScore(matter("1", "", "Café"), QStringLiteral("cafe")), 255);
    EXPECT_EQ(PaletteSearch::matterScore(matter("2024-0012"), QStringLiteral("2024-0012")), 300);
    EXPECT_EQ(PaletteSearch::matterScore(matter("2024-0012"), QStringLiteral("0012")), 100);
    EXPECT_EQ(PaletteSearch::matterScore(matter("1", "", "", "Wills"), QStringLiteral("ill")), 50);
    EXPECT_EQ(PaletteSearch::matterScore(matter("1", "Sale"), QStringLiteral("xyz")), std::nullopt);
    // The whole query is one text.
    EXPECT_EQ(PaletteSearch::matterScore(matter("1", "Ashgrove purchase"), QStringLiteral("ve pu")), 70);

    const auto rows = PaletteSearch::search(QStringLiteral("as"), {ashgrove, ashdown}, {}, 8, kNow);
    EXPECT_EQ(ids(rows),
              (QStringList{QStringLiteral("matter:/Matters/2024-0001"), QStringLiteral("matter:/Matters/2024-0002")}));
}

TEST(PaletteSearchTest, ActionScores)
{
    const struct
    {
        const char *title;
        const char *query;
        std::optional<int> score;
    } cases[] = {
        {"new matter", "new", 1000},  {"new matter", "matt", 996}, {"new matter", "nm", 2},
        {"new matter", "nwma", 8},    {"new matter", "xyz", {}},   {"café", "cafe", {}},
        {"café", "cafe\u0301", 1000}, // canonically equivalent
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PaletteSearch::actionScore(QString::fromUtf8(c.title), QString::fromUtf8(c.query)), c.score)
            << c.title << " / " << c.query;
    }
}

TEST(PaletteSearchTest, RecencyAndTies)
{
    const auto typeToday = matter("2024-0003", "Other", "", "Probate", kNow.addSecs(-3600));
    const auto titleUndated = matter("2024-0004", "Probate letters");
    const auto future = matter("2024-0005", "", "", "Probate", kNow.addDays(3));
    auto rows = PaletteSearch::search(QStringLiteral("robat"), {titleUndated, typeToday, future}, {}, 8, kNow);
    // 50 + 30 (future), 50 + ~30 (an hour ago), then 70.
    EXPECT_EQ(ids(rows),
              (QStringList{QStringLiteral("matter:/Matters/2024-0005"), QStringLiteral("matter:/Matters/2024-0003"),
                           QStringLiteral("matter:/Matters/2024-0004")}));
    EXPECT_DOUBLE_EQ(PaletteSearch::recencyBonus(kNow.addDays(-15), kNow), 15);
    EXPECT_DOUBLE_EQ(PaletteSearch::recencyBonus(kNow.addDays(-30), kNow), 0);

    rows = PaletteSearch::search(QStringLiteral("smith"), {matter("2024-0010", "Smith"), matter("2024-0009", "Smith")},
                                 {}, 8, kNow);
    EXPECT_EQ(ids(rows),
              (QStringList{QStringLiteral("matter:/Matters/2024-0009"), QStringLiteral("matter:/Matters/2024-0010")}));

    // Numbers order ties as written, also where folding would order them the other way.
    QList<PaletteMatterInput> cased{matter("a-1", "Smith"), matter("B-2", "Smith")};
    for (PaletteMatterInput &input : cased)
        input.foldedFields = FoldedTextFields{input.matterNumber, input.title, input.type, input.clientNames, u""};
    EXPECT_EQ(ids(PaletteSearch::search(QStringLiteral("smith"), cased, {}, 8, kNow)),
              (QStringList{QStringLiteral("matter:/Matters/B-2"), QStringLiteral("matter:/Matters/a-1")}));
}

TEST(PaletteSearchTest, OnlyTheLimitIsKeptInTheOrderOfAStableSort)
{
    // Twelve ties on total and number (copies of one matter in several folders) among better and
    // worse matches: the best first, then the ties in input order, cut at the limit.
    QList<PaletteMatterInput> matters;
    for (int i = 0; i < 12; ++i) {
        PaletteMatterInput copy = matter("2024-0007", "Smith sale");
        copy.folderURL = QStringLiteral("/Copies/%1").arg(i);
        matters.append(copy);
        if (i == 5)
            matters.append(matter("2024-0009", "", "Smith"));
    }
    matters.prepend(matter("2024-0001", "", "", "Smithson"));
    const auto rows = PaletteSearch::search(QStringLiteral("smith"), matters, {}, 8, kNow);
    QStringList expected{QStringLiteral("matter:/Matters/2024-0009")};
    for (int i = 0; i < 7; ++i)
        expected.append(QStringLiteral("matter:/Copies/%1").arg(i));
    EXPECT_EQ(ids(rows), expected);
}

TEST(PaletteSearchTest, FoldedFieldsFromTheIndexScoreAsFoldingAtEachQuery)
{
    // The index's order: number, title, type, client names, property address.
    PaletteMatterInput plain = matter("2024-0001", "Café purchase", "Zoë Müller", "Conveyancing");
    PaletteMatterInput prefolded = plain;
    prefolded.foldedFields = FoldedTextFields{plain.matterNumber, plain.title, plain.type, plain.clientNames, u""};
    EXPECT_EQ(prefolded.foldedFields.field(3), u"zoe muller");
    EXPECT_EQ(prefolded, plain); // the folded texts are not part of the value
    for (const char *query : {"2024-0001", "cafe", "MULL", "zoe muller", "convey", "nothing"}) {
        const QString text = QString::fromUtf8(query).toLower();
        EXPECT_EQ(PaletteSearch::matterScore(prefolded, text), PaletteSearch::matterScore(plain, text)) << query;
    }
}

TEST(PaletteSearchTest, EmptyNumericAndLimitedQueries)
{
    QList<PaletteMatterInput> matters;
    for (int i = 0; i < 10; ++i) {
        const QByteArray number = QByteArray::number(2024000 + i);
        matters.append(matter(number.constData(), "Matter", "", "",
                              i % 2 ? std::optional<QDateTime>(kNow.addDays(-i)) : std::nullopt));
    }
    const QList<PaletteAction> actions{action("new", "New Matter"), action("off", "Disabled", false),
                                       action("settings", "Settings")};

    // Spaces only: the dated matters latest first, then undated in input order, then enabled actions.
    auto rows = PaletteSearch::search(QStringLiteral("  \n"), matters, actions, 8, kNow);
    EXPECT_EQ(ids(rows),
              (QStringList{QStringLiteral("matter:/Matters/2024001"), QStringLiteral("matter:/Matters/2024003"),
                           QStringLiteral("matter:/Matters/2024005"), QStringLiteral("matter:/Matters/2024007"),
                           QStringLiteral("matter:/Matters/2024009"), QStringLiteral("matter:/Matters/2024000"),
                           QStringLiteral("matter:/Matters/2024002"), QStringLiteral("matter:/Matters/2024004"),
                           QStringLiteral("action:new"), QStringLiteral("action:settings")}));

    // Numeric queries offer matters only, even when none match.
    EXPECT_TRUE(PaletteSearch::search(QStringLiteral("-"), {matter("abc")}, actions, 8, kNow).isEmpty());
    EXPECT_EQ(PaletteSearch::search(QStringLiteral("2024003"), matters, actions, 8, kNow).size(), 1);

    // Limit 0: actions only; equal action scores keep their order; disabled never offered.
    const QList<PaletteAction> tied{action("b", "set b"), action("a", "set a"), action("off", "set off", false)};
    rows = PaletteSearch::search(QStringLiteral("set"), {matter("1", "settlement")}, tied, 0, kNow);
    EXPECT_EQ(ids(rows), (QStringList{QStringLiteral("action:b"), QStringLiteral("action:a")}));
}

} // namespace

namespace {

using namespace Qt::StringLiterals;

// The same matters as the index holds them and as the plain search takes them.
struct SearchedBothWays
{
    QList<PaletteMatterInput> matters;
    PaletteSearch::IndexedMatters indexed;

    // Matter `i`: its number repeats every `numbers` matters, every `smithfield`th is titled so.
    void add(int i, int numbers, int smithfield, const char *clients, std::optional<QDateTime> activity,
             bool withFoldedTexts)
    {
        MatterSearchResult entry;
        entry.folderURL = QStringLiteral("/Matters/%1").arg(i);
        entry.matterNumber = QStringLiteral("2025-%1").arg(i % numbers, 5, 10, QLatin1Char('0'));
        entry.matterTitle = i % smithfield == 0 ? QStringLiteral("Smithfield purchase") : QStringLiteral("Sale");
        entry.matterType = i % 3 ? QStringLiteral("Conveyancing") : QStringLiteral("Wills");
        entry.clientNames = QString::fromUtf8(clients);
        if (activity)
            indexed.activity.insert(i, *activity);
        indexed.entries.append(entry);
        indexed.folded.append(withFoldedTexts
                                  ? FoldedTextFields{entry.matterNumber, entry.matterTitle, entry.matterType,
                                                     entry.clientNames, entry.propertyAddress}
                                  : FoldedTextFields());
        matters.append(PaletteMatterInput{entry.matterNumber, entry.matterTitle, entry.matterType, entry.clientNames,
                                          entry.folderURL, activity});
    }

    // Each query typed in turn gives the same rows both ways.
    void expectTheSameRows(const QStringList &typed, const QList<PaletteAction> &actions) const
    {
        PaletteSearch::Narrowing narrowing;
        for (const QString &query : typed) {
            SCOPED_TRACE(query.toStdString());
            EXPECT_EQ(ids(PaletteSearch::search(query, indexed, actions, 8, kNow, &narrowing)),
                      ids(PaletteSearch::search(query, matters, actions, 8, kNow)));
        }
    }
};

// The index's entries searched in place, with the recent activity by position and the narrowing a
// query typed key by key carries, give the rows the plain search gives over the same matters.
TEST(PaletteSearchTest, TheIndexSearchedInPlaceAndNarrowedGivesTheSameRows)
{
    const char *const clients[] = {"Zoë Müller", "Pia Ashby", "", "Café Holdings", "Ann Smith", "Pia Smith"};
    SearchedBothWays both;
    for (int i = 0; i < 60; ++i) {
        // Some numbers twice; every third entry without folded texts: they are folded while searching.
        both.add(i, 50, 7, clients[i % 6], i % 9 == 0 ? std::optional(kNow.addDays(-i / 3)) : std::nullopt, i % 3);
    }
    both.expectTheSameRows({u"s"_s, u"sm"_s, u"smi"_s, u"smith"_s, u"smi"_s, u""_s, u"2025-0001"_s, u"2025-00012"_s,
                            u" PIA "_s, u"pia s"_s, u"muller"_s, u"zzz"_s, u"zzzz"_s},
                           {action("settings", "Settings…"), action("smith", "Smith tools", false)});
}

// An index large enough to be scored in slices gives the rows of the plain search too: equal totals
// and numbers met in different slices keep the order of a stable sort, and the matches carried to
// the next query lose none.
TEST(PaletteSearchTest, ALargeIndexScoredInSlicesGivesTheSameRows)
{
    const char *const clients[] = {"Ann Smith", "Pia Ashby", "Smithers Pty Ltd", "Zoë Müller", "", "Pia Smith"};
    SearchedBothWays both;
    for (int i = 0; i < 20000; ++i) {
        // Equal numbers far apart; a few recent matters in every slice.
        both.add(i, 997, 11, clients[i % 6], i % 1499 == 7 ? std::optional(kNow.addDays(-(i % 20))) : std::nullopt,
                 true);
    }
    both.expectTheSameRows({u"s"_s, u"sm"_s, u"smi"_s, u"smith"_s, u"smithe"_s, u"smi"_s, u"pia"_s, u"2025-0099"_s,
                            u"ale"_s, u"zzz"_s, u""_s, u"a"_s},
                           {action("settings", "Settings…")});
}

} // namespace
