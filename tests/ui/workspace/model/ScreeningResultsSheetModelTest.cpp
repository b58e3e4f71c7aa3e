/*
 * These tests hand screening runs to the results sheet model and check the texts, cards and
 * decisions it gives back. The display tests go through sheetOf, whose callbacks do nothing of
 * interest, and read a sheet that is not changed afterwards. The decision test builds its own
 * sheet around a promise, so that it can look at the model before, during and after a decision is
 * being recorded. Runs come from the builders in ScreeningRunFixtures, with no list data or
 * screening engine behind them.
 */
#include "ScreeningRunFixtures.h"

#include "ui/workspace/model/ScreeningResultsSheetModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPromise>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Model = ScreeningResultsSheetModel;
using namespace ScreeningRunFixtures;

// The decision callback answers with a future that is already finished, so tests that just read
// the sheet need no event loop. The default operator name is not blank, since a blank one stops
// the sheet from deciding.
Model sheetOf(const ScreeningRun &run, const QString &operatorName = u"Ada Lovelace"_s)
{
    return Model(
        run, operatorName, [](const QString &, ScreeningDisposition) { return QtFuture::makeReadyFuture(); }, [] {});
}

TEST(ScreeningResultsSheetModel, ShowsTheRunAsItsCasesRequire)
{
    const struct Case
    {
        const char *what;
        ScreeningRun run;
        // Compared as a prefix. The first case spells out both list names; the others check the
        // count and the switch between "1 party" and "2 parties".
        QString summaryStart;
        QString banner;
        bool offersReviewed;
        // An empty optional means that no line is expected, which differs from an expected line
        // with empty text.
        std::optional<QString> stale;
        std::optional<QString> cache;
    } cases[] = {
        {"no parties",
         runOf({}),
         u"0 parties screened against DFAT Consolidated List and Australian Government Directory"_s,
         u"No matches found"_s,
         false,
         {},
         {}},
        {"one clear party",
         runOf({party(u"Ann"_s)}, ScreeningStaleness::unknown()),
         u"1 party screened"_s,
         u"No matches found"_s,
         false,
         {},
         {}},
        {"partial hits only",
         runOf({party(u"Ann"_s, {}, partials(2)), party(u"Bob"_s, {}, {}, {}, {exposed(u"B"_s)})}),
         u"2 parties screened"_s,
         u"Possible matches (partial)"_s,
         true,
         {},
         {}},
        {"one exact hit, stale, cached",
         runOf({party(u"Ann"_s, {}, partials(1)), party(u"Bob"_s, {}, {}, {exposed(u"B"_s)})},
               ScreeningStaleness::stale(21), true),
         u"2 parties screened"_s, u"Potential match found"_s, true,
         u"List data is 21 days old — consider re-running when updated"_s,
         u"List data came from the local cache (offline at time of check)."_s},
    };
    // An unknown list age, as in the second case, gives no stale banner, just like fresh lists.
    // The last case sets both the age and the cache flag, so both lines appear there.
    for (const Case &c : cases) {
        const Model sheet = sheetOf(c.run);
        EXPECT_TRUE(sheet.summary().startsWith(c.summaryStart)) << c.what;
        // One exact hit on either list outweighs the partial ones: in the last case Ann has a
        // partial sanctions hit and Bob an exact PEP hit, and the banner reads "Potential match
        // found".
        EXPECT_EQ(sheet.banner().message, c.banner) << c.what;
        EXPECT_EQ(sheet.offersReviewed(), c.offersReviewed) << c.what;
        EXPECT_EQ(sheet.staleBanner(), c.stale) << c.what;
        EXPECT_EQ(sheet.cacheLine(), c.cache) << c.what;
        // A party without hits gets a card too.
        EXPECT_EQ(sheet.cards().size(), c.run.parties.size()) << c.what;
    }
}

TEST(ScreeningResultsSheetModel, ShowsTenPartialRowsAndCountsTheRest)
{
    // The limit of ten counts partial hits alone: 25 partial hits give 10 rows and "+ 15 more",
    // while 40 exact hits keep their 40 rows and no closing line. With 11 the rest is one, so the
    // text takes the singular.
    const struct Case
    {
        int exact;
        int partial;
        qsizetype rows;
        std::optional<QString> more;
    } cases[] = {
        {0, 10, 10, {}},
        {0, 11, 10, u"+ 1 more partial match — see the JSON evidence file."_s},
        {0, 25, 10, u"+ 15 more partial matches — see the JSON evidence file."_s},
        {40, 0, 40, {}},
    };
    for (const Case &c : cases) {
        QList<SanctionsEntry> exact;
        for (int i = 0; i < c.exact; ++i)
            exact.append(sanctioned(u"Exact "_s + QString::number(i), 0.9));
        // The cards are kept as a value because the sheet they are read from is a temporary that
        // ends with this statement.
        const QList<Model::Card> cards = sheetOf(runOf({party(u"Ann"_s, exact, partials(c.partial))})).cards();
        ASSERT_TRUE(cards.front().sanctionsSection.has_value());
        EXPECT_EQ(cards.front().sanctionsSection->rows.size(), c.rows) << c.exact << "/" << c.partial;
        EXPECT_EQ(cards.front().sanctionsSection->more, c.more) << c.exact << "/" << c.partial;
    }
}

TEST(ScreeningResultsSheetModel, CardsShowBadgesSectionsAndRowsOfEachList)
{
    // Two fraction digits in the user's own decimal notation.
    const QString half = u"score "_s + QLocale().toString(0.5, 'f', 2);
    // The order of the parties matters, as the cards are checked by index below. The scores given
    // to the exact hits are there to show that the sheet leaves them out.
    const ScreeningRun run = runOf({
        party(u"Clear"_s),
        party(u"PEP only"_s, {}, {}, {exposed(u"Three Roles"_s, 3, 0.9)},
              {exposed(u"Five Roles"_s, 5, 0.5), exposed(std::nullopt), exposed(u""_s), exposed(u"No Score"_s)}),
        party(u"Sanctioned"_s, {sanctioned(u"Exact One"_s, 0.99)}, {sanctioned(u"Near One"_s, 0.5)}),
    });
    const QList<Model::Card> cards = sheetOf(run).cards();
    ASSERT_EQ(cards.size(), 3);

    EXPECT_TRUE(cards[0].noMatches);
    EXPECT_EQ(cards[0].sanctions.text, u"Sanctions: clear"_s);
    EXPECT_EQ(cards[0].pep.text, u"PEP: clear"_s);

    const Model::Card &pepOnly = cards[1];
    EXPECT_FALSE(pepOnly.noMatches);
    EXPECT_FALSE(pepOnly.sanctionsSection.has_value());
    EXPECT_EQ(pepOnly.sanctions.outcome, ScreeningOutcome::clear);
    EXPECT_EQ(pepOnly.pep.text, u"PEP: match"_s);
    ASSERT_TRUE(pepOnly.pepSection.has_value());
    const QList<Model::Row> &peps = pepOnly.pepSection->rows;
    // One exact hit and four partial ones, the exact hit first. A failed size stops the test here,
    // before the loop indexes the expected table with i.
    ASSERT_EQ(peps.size(), 5);
    // At most two roles are written out and the others counted: three roles give two lines and "+
    // 1 more role", five give two lines and "+ 3 more roles". An entry whose name is absent or
    // empty is shown as "Unknown". The score of 0.9 on the exact row is expected to be absent.
    const struct Expected
    {
        QString name;
        bool exact;
        std::optional<QString> score;
        qsizetype lines;
        std::optional<QString> more;
    } expected[] = {
        {u"Three Roles"_s, true, {}, 2, u"+ 1 more role"_s},
        {u"Five Roles"_s, false, half, 2, u"+ 3 more roles"_s},
        {u"Unknown"_s, false, {}, 0, {}},
        {u"Unknown"_s, false, {}, 0, {}},
        {u"No Score"_s, false, {}, 0, {}},
    };
    for (qsizetype i = 0; i < peps.size(); ++i) {
        EXPECT_EQ(peps[i].name, expected[i].name) << i;
        EXPECT_EQ(peps[i].exact, expected[i].exact) << i;
        EXPECT_EQ(peps[i].score, expected[i].score) << i;
        EXPECT_EQ(peps[i].lines.size(), expected[i].lines) << i;
        EXPECT_EQ(peps[i].more, expected[i].more) << i;
    }
    // Role title and body are joined by a dash, and the first role of the entry comes first.
    EXPECT_EQ(peps[0].lines.front(), u"Minister 1 — Cabinet"_s);

    const Model::Card &sanctionedCard = cards[2];
    EXPECT_EQ(sanctionedCard.sanctions.text, u"Sanctions: match"_s);
    ASSERT_TRUE(sanctionedCard.sanctionsSection.has_value());
    const QList<Model::Row> &rows = sanctionedCard.sanctionsSection->rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].score, std::nullopt);
    // The fixture leaves the committees empty, so the line holds just the type and the date of
    // birth, with no separator left over.
    EXPECT_EQ(rows[0].lines, QStringList{u"Individual · DOB 1970-01-02"_s});
    EXPECT_EQ(rows[1].score, half);
}

// The decisions the sheet hands on, and those it holds back.
TEST(ScreeningResultsSheetModel, HandsOnOneTrimmedDecisionAtATime)
{
    // The callbacks hold these locals by reference. They are declared before the sheet and so
    // outlive it.
    QList<std::pair<QString, ScreeningDisposition>> decided;
    QPromise<void> recording;
    int cancelled = 0;
    Model sheet(
        runOf({party(u"Ann"_s, {}, partials(1))}), u" \t "_s,
        [&](const QString &name, ScreeningDisposition disposition) {
            decided.append({name, disposition});
            // The returned future stays unfinished until recording.finish() is called below, which
            // keeps the sheet in its confirming state meanwhile.
            recording.start();
            return recording.future();
        },
        [&] { ++cancelled; });

    // A name of spaces and tabs counts as no name, and confirm() then does nothing even when it is
    // called directly.
    EXPECT_FALSE(sheet.canDecide());
    sheet.confirm(ScreeningDisposition::recorded);
    EXPECT_TRUE(decided.isEmpty());

    sheet.setOperatorName(u"\t Ada Lovelace  "_s);
    EXPECT_TRUE(sheet.canDecide());
    sheet.confirm(ScreeningDisposition::reviewedNoTrueMatch);
    EXPECT_TRUE(sheet.isConfirming());
    EXPECT_FALSE(sheet.canDecide());
    // While the first decision is being recorded, a second one and a cancel are both dropped, not
    // queued: the list keeps one entry and the cancel count stays at zero.
    sheet.confirm(ScreeningDisposition::recorded);
    sheet.cancel();
    ASSERT_EQ(decided.size(), 1);
    EXPECT_EQ(decided.front().first, u"Ada Lovelace"_s);
    EXPECT_EQ(decided.front().second, ScreeningDisposition::reviewedNoTrueMatch);
    EXPECT_EQ(cancelled, 0);
    // Trimming happens on the way out to the callback. The name held for the input field keeps its
    // blanks, so the text does not change under the person typing.
    EXPECT_EQ(sheet.operatorName(), u"\t Ada Lovelace  "_s);

    recording.finish();
    // The sheet may learn of the finished future through the event loop. The loop ends as soon as
    // it has, and after ten rounds at the latest, so a sheet that stays confirming fails the test
    // and does not hang it.
    for (int i = 0; i < 10 && sheet.isConfirming(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.isConfirming());
    // The same call that was dropped during recording now reaches the callback.
    sheet.cancel();
    EXPECT_EQ(cancelled, 1);
}

} // namespace
