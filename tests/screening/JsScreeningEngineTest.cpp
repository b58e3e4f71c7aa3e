#include "LogCapture.h"

#include "screening/JsScreeningEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "foundation/files/BuildTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The smallest bridge the engine accepts. The summary counts the sanctions entries, so a test can
// see that the list arrived, and the fixed "folded" lets a test tell the script's search term from
// the name the caller passed.
const QString kBridge = uR"(
function screeningInit(sanctions, pep) { return JSON.parse(sanctions).entries.length + " entries"; }
function screeningSearch(term) {
    return JSON.stringify({ sanctions: { searchTerm: "folded", exact: [], fuzzy: [] },
                            pep: { searchTerm: "folded", exact: [], fuzzy: [] } });
}
)"_s;

// A resources folder of stand-in scripts: each under "Screening/", at the top level, or absent.
class StubScripts final
{
public:
    enum class Place {
        folder,
        top,
    };

    StubScripts()
    {
        // These three need only to load without error, so each just sets a variable. Dots and
        // hyphens are not allowed in a JavaScript name, hence "pep-search" becomes
        // loaded_pep_search.
        for (const QString &name : {u"fuse.min"_s, u"search"_s, u"pep-search"_s})
            write(name, u"var loaded_"_s + QString(name).replace(u'.', u'_').replace(u'-', u'_') + u" = true;"_s);
        write(u"screening-bridge"_s, kBridge);
    }

    // Puts a script in one place and deletes it from the other, so a test that moves a script to
    // the top level cannot pass by finding the old copy. It returns void because ASSERT_TRUE needs
    // that; a failed open ends this method but not its caller.
    void write(const QString &name, const QString &text, Place place = Place::folder)
    {
        remove(name);
        QDir().mkpath(m_dir.filePath(u"Screening"_s));
        QFile file(pathOf(name, place));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Clears both places. Removing a file that is not there simply returns false, which is
    // ignored.
    void remove(const QString &name)
    {
        QFile::remove(pathOf(name, Place::folder));
        QFile::remove(pathOf(name, Place::top));
    }

    QString path() const { return m_dir.path(); }

private:
    QString pathOf(const QString &name, Place place) const
    {
        return m_dir.filePath((place == Place::folder ? u"Screening/"_s : QString()) + name + u".js"_s);
    }

    // The folder is deleted with this object, so it has to outlive the loading of the engine.
    QTemporaryDir m_dir;
};

// Fills in just the raw JSON, which is what these tests feed the engine; the parsed lists stay at
// their defaults. The sanctions date comes back later as the result's dataDate.
ScreeningDatasets datasets(const QJsonArray &sanctions = {}, const QJsonArray &peps = {})
{
    ScreeningDatasets lists;
    lists.sanctionsRawJSON = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"lastUpdated"_s, u"2025-06-30T09:00:00Z"_s}, {u"entries"_s, sanctions}})
            .toJson(QJsonDocument::Compact));
    lists.pepRawJSON =
        QString::fromUtf8(QJsonDocument(QJsonObject{{u"entries"_s, peps}}).toJson(QJsonDocument::Compact));
    return lists;
}

// What the engine's making or its one search failed with, as the person is shown it; none on success.
std::optional<QString> failureText(const QString &resources, const QString &term = u"Ann Lee"_s)
{
    // Loading and searching fail at different times, so both are tried in turn and the first error
    // is returned. The engine is given empty lists, because the faults tested this way lie in the
    // scripts.
    const auto engine = JsScreeningEngine::make(datasets(), resources);
    if (!engine)
        return engine.error().description();
    // search() hands back a future, and result() blocks until the answer is there.
    const auto found = (*engine)->search(term).result();
    if (!found)
        return found.error().description();
    return std::nullopt;
}

TEST(JsScreeningEngine, FindsEachScriptInTheScreeningFolderOrElseAtTheTopLevel)
{
    StubScripts scripts;
    // Writing to the top level also removes the copy in the folder, so pep-search can be found in
    // one place only while the other scripts stay under Screening.
    scripts.write(u"pep-search"_s, u"var fromTop = true;"_s, StubScripts::Place::top);
    const LogCapture log;

    const auto engine = JsScreeningEngine::make(datasets(QJsonArray{QJsonObject{{u"id"_s, u"1"_s}}}), scripts.path());

    ASSERT_TRUE(engine.has_value()) << engine.error().description().toStdString();
    // The text after the dash is what the bridge's screeningInit returned, here for a single
    // entry.
    EXPECT_EQ(log.count(u"INFO"_s, u"JScreeningEngine: initialised — 1 entries"_s), 1);
}

TEST(JsScreeningEngine, MissingScriptStopsTheLoadWithTheResourcesMessage)
{
    StubScripts scripts;
    scripts.remove(u"search"_s);
    const LogCapture log;

    // The person is shown a general message; the name of the missing script goes to the log.
    EXPECT_EQ(failureText(scripts.path()), u"The screening engine resources are missing from the app bundle."_s);
    EXPECT_EQ(log.count(u"ERROR"_s, u"JScreeningEngine: missing bundled script search.js"_s), 1);
}

// What a script does wrong, and how the failure reads.
TEST(JsScreeningEngine, ScriptFaultsFailWithTheirMessages)
{
    const QString quotedTerm = u"Ann \"Nan\" Lee"_s;
    // The cases follow the order of a run: a syntax error while evaluating, a missing or
    // misbehaving screeningInit, then a missing or misbehaving screeningSearch. The number 42 and
    // undefined both count as no summary, while an empty string is accepted, which is why the
    // search cases can use it to get past loading. The last case is a working bridge and must give
    // no failure.
    const struct Case
    {
        QString script;
        QString text;
        // Left empty, the case uses failureText()'s own default term. The quoted term shows that
        // quotation marks reach the message unescaped.
        QString term;
        QString expectedStart; // empty: no failure
    } cases[] = {
        {u"search"_s, u"function ( {"_s, {}, u"Screening engine error: evaluating search.js: SyntaxError"_s},
        {u"screening-bridge"_s,
         u"function screeningSearch(t) { return \"{}\"; }"_s,
         {},
         u"Screening engine error: screeningInit is not defined after loading scripts"_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { return 42; }"_s,
         {},
         u"Screening engine error: screeningInit returned no summary"_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { }"_s,
         {},
         u"Screening engine error: screeningInit returned no summary"_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { throw new Error(\"bad list\"); }"_s,
         {},
         u"Screening engine error: screeningInit failed: Error: bad list"_s},
        {u"screening-bridge"_s, u"function screeningInit() { return \"\"; }\nfunction screeningSearch(t) { }"_s,
         quotedTerm, u"Screening engine error: screeningSearch returned no JSON for term \"Ann \"Nan\" Lee\""_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { return \"\"; }\nfunction screeningSearch(t) { return { sanctions: 1 }; }"_s,
         quotedTerm, u"Screening engine error: decoding result for \"Ann \"Nan\" Lee\": "_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { return \"\"; }\nfunction screeningSearch(t) { throw new Error(\"no\"); }"_s,
         quotedTerm, u"Screening engine error: screeningSearch(Ann \"Nan\" Lee): Error: no"_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { return \"\"; }"_s,
         {},
         u"Screening engine error: screeningSearch is not defined"_s},
        {u"screening-bridge"_s,
         u"function screeningInit() { return \"\"; }\nfunction screeningSearch(t) { return JSON.stringify({ "
         "sanctions: { searchTerm: t, exact: [], fuzzy: [] }, pep: { searchTerm: t, exact: [], fuzzy: [] } }); }"_s,
         {},
         {}},
    };
    for (const Case &c : cases) {
        // A new folder per case keeps one broken script from affecting the next; the three scripts
        // not replaced stay valid, so the fault has one source.
        StubScripts scripts;
        scripts.write(c.script, c.text);
        const std::optional<QString> failure =
            c.term.isEmpty() ? failureText(scripts.path()) : failureText(scripts.path(), c.term);
        if (c.expectedStart.isEmpty()) {
            EXPECT_EQ(failure, std::nullopt) << c.text.toStdString();
            continue;
        }
        ASSERT_TRUE(failure.has_value()) << c.text.toStdString();
        // Just the start is compared, because some messages go on with the script engine's or the
        // JSON decoder's own wording.
        EXPECT_TRUE(failure->startsWith(c.expectedStart)) << failure->toStdString();
    }
}

TEST(JsScreeningEngine, ResultCarriesTheNameAsPassedForEachSearch)
{
    StubScripts scripts;
    const auto engine = JsScreeningEngine::make(datasets(), scripts.path());
    ASSERT_TRUE(engine.has_value());

    // The same name is searched twice on one engine, so the second result is held to the same rule
    // as the first. The leading spaces must survive in partyName, which comes from the caller,
    // whereas searchTerm is whatever the script reports.
    for (const QString &name : {u"  Ann Lee"_s, u"  Ann Lee"_s}) {
        const auto found = (*engine)->search(name).result();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->partyName, name);
        EXPECT_EQ(found->sanctions.searchTerm, u"folded"_s);
    }
}

// The shipped scripts over small invented lists.
class ShippedScripts : public ::testing::Test
{
protected:
    // Covers the shapes an entry can take: aliases as plain text or as an object with a name,
    // accents and a hyphen, an entity rather than a person, and a PEP given by one name or by
    // first and last name. A failed assertion here makes GoogleTest skip the test body, so
    // m_engine is set whenever a test runs.
    void SetUp() override
    {
        const QJsonArray sanctions{
            QJsonObject{{u"id"_s, u"S1"_s},
                        {u"name"_s, u"Viktor Quellmann"_s},
                        {u"aliases"_s, QJsonArray{u"Vic Quell"_s, QJsonObject{{u"name"_s, u"Q. Viktor"_s}}}}},
            QJsonObject{{u"id"_s, u"S2"_s}, {u"name"_s, u"José Ändersson-Ruiz"_s}},
            QJsonObject{{u"id"_s, u"S3"_s}, {u"name"_s, u"Harbour Freight Holdings"_s}, {u"type"_s, u"Entity"_s}},
        };
        QJsonArray roles;
        for (const QString &title : {u"Senator"_s, u"Minister"_s, u"Chair"_s})
            roles.append(QJsonObject{{u"title"_s, title}});
        const QJsonArray peps{
            QJsonObject{{u"id"_s, u"P1"_s}, {u"name"_s, u"Marguerite Tallowby"_s}, {u"roles"_s, roles}},
            QJsonObject{{u"id"_s, u"P2"_s}, {u"firstName"_s, u"Ollie"_s}, {u"lastName"_s, u"Brennick"_s}},
        };
        const LogCapture log;
        // Reads the scripts from the source tree, so an edit to them is tested directly.
        auto made = JsScreeningEngine::make(datasets(sanctions, peps), BuildTree::sourcePath(u"resources"));
        ASSERT_TRUE(made.has_value()) << made.error().description().toStdString();
        m_engine = *made;
        EXPECT_EQ(log.count(u"INFO"_s, u"JScreeningEngine: initialised — 3 sanctions entries, 2 PEPs"_s), 1);
    }

    // Returns a value, so it cannot use ASSERT_TRUE. A failed search is recorded and an empty
    // result returned, which lets the remaining checks run without reading a missing value.
    PartyScreeningResult search(const QString &name) const
    {
        const auto found = m_engine->search(name).result();
        EXPECT_TRUE(found.has_value()) << found.error().description().toStdString();
        return found.value_or(PartyScreeningResult{});
    }

    std::shared_ptr<ScreeningSearchEngine> m_engine;
};

// A template because sanctions and PEP hits are different entry types. The order of the hits is
// kept, so comparing two lists compares ranking as well.
template <typename Entry>
QStringList ids(const QList<Entry> &entries)
{
    QStringList found;
    for (const Entry &entry : entries)
        found.append(entry.id);
    return found;
}

TEST_F(ShippedScripts, FoldedNamesAndAliasesMatchExactlyAndNearSpellingsPartially)
{
    // Case, accents, hyphens, commas and word order do not stop an exact match: "QUELLMANN,
    // Viktor" finds S1 and "Jose Andersson Ruiz" finds S2. A dropped letter, as in "Quelmann" or
    // "Harbor", moves the hit to the fuzzy list. The last name is close to nothing and must find
    // nothing.
    const struct Case
    {
        QString term;
        QStringList sanctionsExact;
        QStringList sanctionsFuzzy;
        QStringList pepExact;
    } cases[] = {
        {u"Viktor Quellmann"_s, {u"S1"_s}, {}, {}},  {u"vic quell"_s, {u"S1"_s}, {}, {}},
        {u"QUELLMANN, Viktor"_s, {u"S1"_s}, {}, {}}, {u"Jose Andersson Ruiz"_s, {u"S2"_s}, {}, {}},
        {u"Viktor Quelmann"_s, {}, {u"S1"_s}, {}},   {u"Harbor Freight Holdings"_s, {}, {u"S3"_s}, {}},
        {u"Ollie Brennick"_s, {}, {}, {u"P2"_s}},    {u"Petra Lindqvist"_s, {}, {}, {}},
    };
    for (const Case &c : cases) {
        const PartyScreeningResult found = search(c.term);
        EXPECT_EQ(found.partyName, c.term);
        // Comparing whole lists also shows that an exact hit is not repeated among the fuzzy ones.
        EXPECT_EQ(ids(found.sanctions.exact), c.sanctionsExact) << c.term.toStdString();
        EXPECT_EQ(ids(found.sanctions.fuzzy), c.sanctionsFuzzy) << c.term.toStdString();
        EXPECT_EQ(ids(found.pep.exact), c.pepExact) << c.term.toStdString();
        EXPECT_TRUE(found.pep.fuzzy.isEmpty()) << c.term.toStdString();
        for (const SanctionsEntry &exact : found.sanctions.exact)
            EXPECT_FALSE(exact.score.has_value());
        // An empty optional compares as less than any number, so a fuzzy hit without a score fails
        // here too.
        for (const SanctionsEntry &partial : found.sanctions.fuzzy)
            EXPECT_TRUE(partial.score > 0.0 && partial.score < 1.0);
    }
    // The date comes from the sanctions file's lastUpdated, set in datasets().
    EXPECT_EQ(search(u"Viktor Quellmann"_s).sanctions.dataDate, u"2025-06-30T09:00:00Z"_s);
}

TEST_F(ShippedScripts, PepHitKeepsAllItsRoles)
{
    const PartyScreeningResult found = search(u"Marguerite Tallowby"_s);

    ASSERT_EQ(ids(found.pep.exact), QStringList{u"P1"_s});
    ASSERT_TRUE(found.pep.exact.front().roles.has_value());
    // One person with three roles must come back as a single hit with three roles, not as three
    // hits or with the first role alone.
    EXPECT_EQ(found.pep.exact.front().roles->size(), 3);
    EXPECT_TRUE(found.sanctions.exact.isEmpty() && found.sanctions.fuzzy.isEmpty());
}

} // namespace

// The shipped scripts search only the names that can come close to the term. Over a list of a few
// hundred made-up names, that finds exactly what searching every name finds, scores included: the
// shipped scripts are compared with a copy of them told to search every name.
TEST(ShippedScriptsNarrowing, FindsWhatSearchingEveryNameFinds)
{
    const QStringList syllables{u"ka"_s,  u"lo"_s,   u"mer"_s, u"vin"_s, u"tas"_s, u"ro"_s,  u"del"_s,
                                u"qui"_s, u"bren"_s, u"sa"_s,  u"gu"_s,  u"fe"_s,  u"hol"_s, u"zan"_s};
    // Builds the same word for the same seed by reading it as a base-14 number, lowest digit
    // first, one syllable per digit. Seed 7 gives "qui" and is used up, but the word is under five
    // letters, so digit 0 adds "ka": "Quika". Seed 3 gives "Vinka" in the same way, and seed 162
    // is 8 + 11 × 14, so "Brenfe".
    const auto name = [&syllables](int seed) {
        QString word;
        for (int n = seed; word.size() < 5 || n > 0; n /= int(syllables.size()))
            word += syllables.at(n % syllables.size());
        word[0] = word[0].toUpper();
        return word;
    };
    QJsonArray sanctions;
    QJsonArray peps;
    // The multipliers differ so that the parts of a name do not change in step, and syllables
    // recur across entries, which gives the narrowing many near names to sort out.
    for (int i = 0; i < 400; ++i) {
        sanctions.append(QJsonObject{{u"id"_s, QString(u"S"_s + QString::number(i))},
                                     {u"name"_s, QString(name(i * 31 + 7) + u' ' + name(i * 17 + 3))},
                                     {u"aliases"_s, QJsonArray{name(i * 13 + 1)}}});
        peps.append(QJsonObject{{u"id"_s, QString(u"P"_s + QString::number(i))},
                                {u"firstName"_s, name(i + 11)},
                                {u"lastName"_s, name(i * 3 + 5)}});
    }
    // The generated words have at least five letters, so this entry is what gives the very short
    // terms below something to find.
    sanctions.append(QJsonObject{{u"id"_s, u"Li"_s}, {u"name"_s, u"Li Wu"_s}});
    const ScreeningDatasets lists = datasets(sanctions, peps);

    QTemporaryDir everyName;
    QDir().mkpath(everyName.filePath(u"Screening"_s));
    for (const QString &script : {u"fuse.min"_s, u"search"_s, u"pep-search"_s, u"screening-bridge"_s}) {
        QFile shipped(BuildTree::sourcePath(u"resources/Screening/") + script + u".js"_s);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray text = shipped.readAll();
        // Replaces the method that picks candidates, after the bridge's own code has defined it.
        // The name has to stay in step with the shipped script: overriding a method that nothing
        // calls would leave both engines narrowing alike, and the comparison would prove nothing.
        if (script == u"screening-bridge"_s)
            text += "\nScreeningNameIndex.prototype.candidates = function () { return null; };\n";
        // The file object ends with each pass of the loop, which flushes and closes the copy
        // before the engine reads it.
        QFile copy(everyName.filePath(u"Screening/"_s + script + u".js"_s));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(text);
    }
    const auto narrowed = JsScreeningEngine::make(lists, BuildTree::sourcePath(u"resources"));
    const auto everything = JsScreeningEngine::make(lists, everyName.path());
    // Both engines get the same lists, so a difference in their answers can only come from the
    // replaced method.
    ASSERT_TRUE(narrowed && everything);

    // Names as listed, with a letter changed, dropped, added or swapped, several at once, in another
    // order, very short, longer than a fuzzy pattern may be, and unrelated.
    const QString first = name(7) + u' ' + name(3);
    // The listed name is entry S0, "Quika Vinka". This makes it "Quxka Vinka", and `several` goes
    // on to "Quxky Vinza", with three letters changed.
    QString changed = first;
    changed[2] = u'x';
    QString several = changed;
    several[4] = u'y';
    several[several.size() - 2] = u'z';
    // Removing a letter gives "Quia Vinka" and inserting one "Quikea Vinka". The term built from
    // seeds 162 and 88 is entry S5, "Brenfe Tasdel", with an "o" added to its first word.
    const QStringList terms{first,
                            changed,
                            QString(first).remove(3, 1),
                            QString(first).insert(4, u'e'),
                            several,
                            name(3) + u' ' + name(7),
                            name(31 * 5 + 7) + u"o " + name(17 * 5 + 3),
                            name(16) + u' ' + name(15),
                            u"Li Wu"_s,
                            u"Lu Wi"_s,
                            u"Wu"_s,
                            first + u' ' + first + u' ' + first,
                            u"Unrelated Person"_s};
    // Joins id and score so that one comparison covers hits, order and scores, the latter to the
    // six significant digits QString::number prints. Hits without a score show as -1.
    const auto scored = [](const auto &entries) {
        QStringList found;
        for (const auto &entry : entries)
            found.append(entry.id + u'@' + QString::number(entry.score.value_or(-1)));
        return found;
    };
    int fuzzyHits = 0;
    for (const QString &term : terms) {
        const auto a = (*narrowed)->search(term).result();
        const auto b = (*everything)->search(term).result();
        ASSERT_TRUE(a && b) << term.toStdString();
        EXPECT_EQ(scored(a->sanctions.exact), scored(b->sanctions.exact)) << term.toStdString();
        EXPECT_EQ(scored(a->sanctions.fuzzy), scored(b->sanctions.fuzzy)) << term.toStdString();
        EXPECT_EQ(scored(a->pep.exact), scored(b->pep.exact)) << term.toStdString();
        EXPECT_EQ(scored(a->pep.fuzzy), scored(b->pep.fuzzy)) << term.toStdString();
        // Counted on the engine that searches every name, so the check below does not depend on
        // the narrowing under test. Without it, two engines that both found nothing would pass.
        fuzzyHits += int(b->sanctions.fuzzy.size() + b->pep.fuzzy.size());
    }
    EXPECT_GT(fuzzyHits, 5); // the terms come close to names, not just to nothing
}
